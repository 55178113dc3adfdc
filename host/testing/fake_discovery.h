/*
 * Both fakes log their arguments in public vectors, in call order, and answer from what the
 * constructor was given. The browser returns one fixed result whatever it is asked. The broadcast
 * runs a script on the request, then applies the caller's limits and answer check to the
 * datagrams, so a test can feed it unwanted ones too.
 */
#pragma once
// Stand-ins for DNS-SD and the broadcast: the services a browse finds and the
// answers a broadcast gathers are given by the test; nothing reaches a network.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "system/datagram_broadcast.h"
#include "system/service_browser.h"

namespace lindra::testing {

class FakeServiceBrowser final : public system::ServiceBrowser {
 public:
  using Result = std::variant<std::vector<system::ResolvedService>, system::BrowseUnavailable>;
  explicit FakeServiceBrowser(Result result) : result_(std::move(result)) {}

  Result browse(std::string_view serviceType, std::chrono::milliseconds limit) override {
    types.emplace_back(serviceType);
    limits.push_back(limit);
    return result_;
  }

  std::vector<std::string> types;
  std::vector<std::chrono::milliseconds> limits;

 private:
  Result result_;
};

class FakeBroadcast final : public system::DatagramBroadcast {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // Given the request, the datagrams that come back, each with its sender.
  using Script = std::function<std::vector<system::BroadcastAnswer>(const Bytes& request)>;

  FakeBroadcast(std::vector<std::string> targets, Script script)
      : targets_(std::move(targets)), script_(std::move(script)) {}

  std::variant<system::BroadcastOutcome, system::DatagramFailure> broadcast(
      std::uint16_t port, std::span<const std::uint8_t> request, const system::BroadcastLimits& limits,
      const system::AnswerCheck& isAnswer) override {
    ports.push_back(port);
    requests.emplace_back(request.begin(), request.end());
    // Comes after the logging, so a failed call still shows in ports and requests, but the script
    // does not run.
    if (failure) return *failure;
    system::BroadcastOutcome outcome{targets_, {}};
    for (auto& answer : script_(requests.back())) {
      // Counts accepted answers only: with maxAnswers 2 and a script giving good, rejected, good,
      // good, the fourth is dropped.
      if (outcome.answers.size() == limits.maxAnswers) break;
      // An oversized datagram is dropped whole, before isAnswer sees it; one of exactly
      // maxAnswerBytes still passes.
      if (answer.bytes.size() > limits.maxAnswerBytes || !isAnswer(answer.bytes)) continue;
      outcome.answers.push_back(std::move(answer));
    }
    return outcome;
  }
  std::variant<std::vector<system::InterfaceAddress>, system::DatagramFailure> interfaces() override {
    return std::vector<system::InterfaceAddress>{};
  }

  // While set, each broadcast returns it; reset it to let the script answer again.
  std::optional<system::DatagramFailure> failure;
  std::vector<std::uint16_t> ports;
  std::vector<Bytes> requests;

 private:
  std::vector<std::string> targets_;
  Script script_;
};

}  // namespace lindra::testing
