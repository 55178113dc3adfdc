#pragma once
// A network whose datagram exchanges are answered by a script: for each
// request, the datagrams that come back from the address asked, in order.
// The TCP side is not used.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "system/network.h"

namespace lindra::testing {

class ScriptedDatagrams final : public system::Network {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // Given the request's bytes, the answers that arrive.
  using Script = std::function<std::vector<Bytes>(const Bytes& request)>;

  explicit ScriptedDatagrams(Script script) : script_(std::move(script)) {}

  std::variant<std::unique_ptr<system::Connection>, system::LinkFailure> connect(
      std::string_view, std::uint16_t, const system::LinkLimits&) override {
    return system::LinkFailure{system::LinkFailure::Stage::Connect, "not used"};
  }

  std::variant<Bytes, system::NoAnswer, system::DatagramFailure> exchangeDatagram(
      std::string_view, std::uint16_t, std::span<const std::uint8_t> request, std::chrono::milliseconds limit,
      const system::AnswerCheck& isAnswer) override {
    requests.emplace_back(request.begin(), request.end());
    limits.push_back(limit);
    for (const Bytes& answer : script_(requests.back())) {
      if (isAnswer(answer)) return answer;
    }
    return system::NoAnswer{};
  }

  std::vector<Bytes> requests;
  std::vector<std::chrono::milliseconds> limits;

 private:
  Script script_;
};

}  // namespace lindra::testing
