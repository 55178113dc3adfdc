/*
 * Runs snmpGet against scripted datagrams: a callback receives each request's bytes and returns
 * the datagrams that come back, possibly none. Most callbacks build their datagrams with answerTo,
 * which reads the request first, because the request id is random and has to be echoed. The
 * recorded requests and limits then show how many tries were made, in which version and for how
 * long.
 */
#include "snmp/snmp_get.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/scripted_datagrams.h"

namespace lindra::snmp {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ScriptedDatagrams;

const Oid kA = {1, 3, 6, 1, 4, 1, 2435, 3, 3, 9, 1, 6, 1, 0};
const Oid kB = {1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 3, 1};

Value octets(const std::string& text) {
  Value value;
  value.kind = Value::Kind::OctetString;
  value.bytes.assign(text.begin(), text.end());
  return value;
}

// The answer an agent gives to `requestBytes`, changed by `edit`.
template <typename Edit>
Bytes answerTo(const Bytes& requestBytes, Edit edit) {
  // Version, community and id are copied from the request, so the answer matches unless the edit
  // changes it. Each value is its own OID as text, which shows whether values and variables stay
  // paired.
  auto decoded = decodeGetRequest(requestBytes);
  // ASSERT_TRUE would not compile here, since it returns without a value; if this check fails,
  // std::get below throws and ends the test.
  EXPECT_TRUE(std::holds_alternative<GetRequest>(decoded));
  const GetRequest& request = std::get<GetRequest>(decoded);
  GetResponse response{request.version, request.community, request.requestId, 0, 0, {}};
  for (const Oid& oid : request.oids) response.varBinds.push_back({oid, octets(oidText(oid))});
  // The edit is made before encoding, so the result is still well formed and is refused for what
  // it says, not for how it is encoded.
  edit(response);
  return encodeGetResponse(response);
}

Bytes answerTo(const Bytes& request) {
  return answerTo(request, [](GetResponse&) {});
}

// Folds both outcomes into one string, so that a failed comparison prints the reason.
std::string whyNot(const std::variant<std::vector<Value>, std::string>& got) {
  return std::holds_alternative<std::string>(got) ? std::get<std::string>(got) : "answered";
}

TEST(SnmpGet, OneRequestCarriesEveryVariableAndTheValuesComeInOrder) {
  ScriptedDatagrams network([](const Bytes& request) { return std::vector<Bytes>{answerTo(request)}; });
  auto got = snmpGet(network, "192.0.2.7", 161, "public", {kA, kB});
  ASSERT_EQ(whyNot(got), "answered");
  const auto& values = std::get<std::vector<Value>>(got);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].bytes, octets(oidText(kA)).bytes);
  EXPECT_EQ(values[1].bytes, octets(oidText(kB)).bytes);
  // One recorded request for two variables shows that they travelled together and that no v1 try
  // followed.
  ASSERT_EQ(network.requests.size(), 1u);
  const auto request = std::get<GetRequest>(decodeGetRequest(network.requests[0]));
  EXPECT_EQ(request.version, Version::V2c);
  EXPECT_EQ(request.community, "public");
  EXPECT_GT(request.requestId, 0);
}

TEST(SnmpGet, AnswersThatAreNotTheOneAskedForAreIgnored) {
  // Each edit runs on the answer to either try, so it must spoil both: flipping the lowest id bit
  // gives a different id whatever was sent, and the version is swapped relative to the request
  // rather than set to a fixed one.
  const struct {
    const char* name;
    void (*edit)(GetResponse&);
    const char* reason;
  } cases[] = {
      {"request id", [](GetResponse& r) { r.requestId ^= 1; }, "its request id is not the one sent"},
      {"community", [](GetResponse& r) { r.community = "private"; }, "it names another community"},
      {"version", [](GetResponse& r) { r.version = r.version == Version::V1 ? Version::V2c : Version::V1; },
       "it is of another SNMP version"},
      {"variables", [](GetResponse& r) { r.varBinds.pop_back(); }, "it holds 1 variables for 2 asked"},
      {"order", [](GetResponse& r) { std::swap(r.varBinds[0], r.varBinds[1]); },
       "it names 1.3.6.1.2.1.25.3.2.1.3.1 where 1.3.6.1.4.1.2435.3.3.9.1.6.1.0 was asked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The wrong answer first, then the right one: the right one is taken.
    ScriptedDatagrams network([&](const Bytes& request) {
      return std::vector<Bytes>{answerTo(request, c.edit), answerTo(request)};
    });
    EXPECT_EQ(whyNot(snmpGet(network, "192.0.2.7", 161, "public", {kA, kB})), "answered");
    // Only the wrong one: both tries wait, and the reason is given.
    ScriptedDatagrams wrongOnly(
        [&](const Bytes& request) { return std::vector<Bytes>{answerTo(request, c.edit)}; });
    // Swapping the variables fails at the first position, so that reason names kB where kA was
    // asked.
    EXPECT_EQ(whyNot(snmpGet(wrongOnly, "192.0.2.7", 161, "public", {kA, kB})),
              std::string("no SNMP answer within 1 s (an answer was ignored: ") + c.reason + ")");
    EXPECT_EQ(wrongOnly.requests.size(), 2u);
  }
}

TEST(SnmpGet, AnAgentThatSpeaksOnlyV1IsAskedAgainInV1) {
  ScriptedDatagrams network([](const Bytes& request) {
    const auto decoded = std::get<GetRequest>(decodeGetRequest(request));
    // An empty list stands for silence, which is what makes snmpGet go on to v1.
    return decoded.version == Version::V1 ? std::vector<Bytes>{answerTo(request)} : std::vector<Bytes>{};
  });
  EXPECT_EQ(whyNot(snmpGet(network, "192.0.2.7", 161, "public", {kA})), "answered");
  ASSERT_EQ(network.requests.size(), 2u);
  const auto first = std::get<GetRequest>(decodeGetRequest(network.requests[0]));
  const auto second = std::get<GetRequest>(decodeGetRequest(network.requests[1]));
  EXPECT_EQ(first.version, Version::V2c);
  EXPECT_EQ(second.version, Version::V1);
  EXPECT_NE(first.requestId, second.requestId);
  // Each try waits half of the second the status may cost.
  EXPECT_EQ(network.limits, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(500),
                                                                    std::chrono::milliseconds(500)}));
}

TEST(SnmpGet, SilenceErrorsAndGarbageGiveTheirReasons) {
  ScriptedDatagrams silent([](const Bytes&) { return std::vector<Bytes>{}; });
  // Nothing arrived, so no reason for an ignored answer is appended.
  EXPECT_EQ(whyNot(snmpGet(silent, "192.0.2.7", 161, "public", {kA})), "no SNMP answer within 1 s");

  ScriptedDatagrams refusing([](const Bytes& request) {
    // The id and community still match; otherwise the error would be ignored as a stray answer and
    // a second try made.
    return std::vector<Bytes>{answerTo(request, [](GetResponse& r) {
      r.errorStatus = 2;
      r.errorIndex = 1;
    })};
  });
  EXPECT_EQ(whyNot(snmpGet(refusing, "192.0.2.7", 161, "public", {kA})),
            "the printer's SNMP service answered noSuchName");
  EXPECT_EQ(refusing.requests.size(), 1u);  // an answer, even an error, ends the asking

  // Two bad datagrams answer each try. The first is refused for its size, the second, a lone tag
  // byte, as cut short; a later reason replaces the earlier one, so the second is reported.
  ScriptedDatagrams garbage([](const Bytes&) { return std::vector<Bytes>{Bytes(70000, 0x30), Bytes{0x30}}; });
  EXPECT_EQ(whyNot(snmpGet(garbage, "192.0.2.7", 161, "public", {kA})),
            "no SNMP answer within 1 s (an answer was ignored: the message is cut short)");
}

}  // namespace
}  // namespace lindra::snmp
