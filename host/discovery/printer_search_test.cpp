/*
 * Runs whole searches against a fake browser and a fake broadcast, with no real network. The fake
 * devices decode the request that the search really encoded and answer it with encoded SNMP
 * messages, so the encoding, the matching of answers, the merge and the JSON are exercised
 * together. The tests cover both ways working, each way failing while the other still delivers,
 * and more devices than the list may hold.
 */
#include "discovery/printer_search.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "print/printer_status.h"
#include "snmp/message.h"
#include "testing/fake_discovery.h"
#include "testing/ql_status_bytes.h"

namespace lindra::discovery {
namespace {

using Bytes = std::vector<std::uint8_t>;
using nlohmann::json;
using testing::FakeBroadcast;
using testing::FakeServiceBrowser;

// SNMP carries texts and the raw status alike as octet strings, so one helper serves both; the
// overload below turns a text into its bytes.
snmp::Value octets(const Bytes& bytes) {
  snmp::Value value;
  value.kind = snmp::Value::Kind::OctetString;
  value.bytes = bytes;
  return value;
}
snmp::Value octets(const std::string& text) { return octets(Bytes(text.begin(), text.end())); }

// A device on the network that answers the search as an agent would.
struct Agent {
  std::string address;
  std::string description;
  std::string name;
  // Left empty for a device that has no QL status to give.
  Bytes status;
};

system::BroadcastAnswer answerFrom(const Agent& agent, const Bytes& requestBytes) {
  // If the search sent bytes that do not decode as a request, std::get throws and the test fails
  // here.
  const auto request = std::get<snmp::GetRequest>(snmp::decodeGetRequest(requestBytes));
  // Version, community and request ID are copied from the request, because the search drops
  // answers that do not match what it asked. The two zeros are the error status and error index:
  // no error.
  snmp::GetResponse response{request.version, request.community, request.requestId, 0, 0, {}};
  // The values follow the order in which the search asks its OIDs: description, name, status. A
  // change of that order in the request must be made here too.
  response.varBinds = {{request.oids[0], octets(agent.description)},
                       {request.oids[1], octets(agent.name)},
                       {request.oids[2], octets(agent.status)}};
  return {agent.address, snmp::encodeGetResponse(response)};
}

// The width decides the roll that is reported: 62 reads back as "62 mm continuous tape", 29 as "29
// mm continuous tape".
Bytes qlStatus(std::uint8_t widthMm = 62) {
  const auto bytes = testing::qlStatusBytes({.widthMm = widthMm});
  return Bytes(bytes.begin(), bytes.end());
}

FakeBroadcast agents(const std::vector<Agent>& devices) {
  // The devices are captured by copy, since the callback runs after this function has returned and
  // the caller's list may be a temporary that is gone by then.
  return FakeBroadcast({"192.0.2.255"}, [devices](const Bytes& request) {
    std::vector<system::BroadcastAnswer> answers;
    answers.reserve(devices.size() + 1);
    for (const Agent& agent : devices) answers.push_back(answerFrom(agent, request));
    // Noise: an answer to some other request, and bytes that are no SNMP.
    answers.push_back({"192.0.2.99", Bytes{0x30, 0x03, 0x02, 0x01, 0x00}});
    return answers;
  });
}

// The host name is fixed and ty is the only TXT key, so the model comes from ty or, failing that,
// from the instance name.
system::ResolvedService service(std::string name, std::string address, std::uint16_t port, std::string ty) {
  return {std::move(name), "host.local", std::move(address), port, {{"ty", std::move(ty)}}};
}

TEST(PrinterSearch, ListsEachQlOnceWithHowItWasFound) {
  FakeServiceBrowser browser(std::vector<system::ResolvedService>{
      service("Brother QL-820NWB", "192.0.2.10", 9100, "Brother QL-820NWB"),
      service("Shelf printer", "192.0.2.30", 9100, "Brother QL-810W"),
      service("Laser", "192.0.2.50", 9100, "HP LaserJet 4000"),
  });
  FakeBroadcast broadcast = agents({
      {"192.0.2.10", "Brother QL-820NWB", "BRW0080927AABB", qlStatus()},
      {"192.0.2.20", "Brother QL-820NWB", "BRW2", qlStatus(29)},
      {"192.0.2.40", "HP LaserJet 4000", "office", {}},
  });
  // No limits are given, so the defaults apply, among them the community "public".
  const SearchReport report = searchPrinters(browser, broadcast);
  EXPECT_EQ(browser.types, std::vector<std::string>{"_pdl-datastream._tcp"});
  EXPECT_EQ(broadcast.ports, std::vector<std::uint16_t>{161});
  EXPECT_FALSE(report.dnsSdProblem);
  EXPECT_EQ(report.broadcastTargets, std::vector<std::string>{"192.0.2.255"});

  const json answer = json::parse(searchReportJson(report));
  ASSERT_EQ(answer["printers"].size(), 3u);
  // Both sides are parsed, so the order of keys and the line break in the literal do not matter.
  EXPECT_EQ(answer["printers"][0],
            json::parse(R"({"name":"Brother QL-820NWB","model":"QL-820NWB","address":"192.0.2.10","port":9100,
                            "roll":"62 mm continuous tape","state":"ready","foundBy":["DNS-SD","SNMP"]})"));
  EXPECT_EQ(answer["printers"][1]["name"], "BRW2");
  EXPECT_EQ(answer["printers"][1]["roll"], "29 mm continuous tape");
  EXPECT_EQ(answer["printers"][1]["foundBy"], json::parse(R"(["SNMP"])"));
  EXPECT_EQ(answer["printers"][2]["address"], "192.0.2.30");
  EXPECT_EQ(answer["printers"][2]["roll"], "");
  EXPECT_EQ(answer["printers"][2]["foundBy"], json::parse(R"(["DNS-SD"])"));
  EXPECT_EQ(answer["dnsSd"], json::parse(R"({"service":"_pdl-datastream._tcp","problem":null})"));
  EXPECT_EQ(answer["snmp"], json::parse(R"({"targets":["192.0.2.255"],"problem":null})"));
}

TEST(PrinterSearch, WithoutDnsSdTheSnmpPrintersAreStillListed) {
  FakeServiceBrowser browser(system::BrowseUnavailable{"no Avahi daemon is running"});
  FakeBroadcast broadcast = agents({{"192.0.2.20", "Brother QL-820NWB", "BRW2", qlStatus()}});
  const json answer = json::parse(searchReportJson(searchPrinters(browser, broadcast)));
  ASSERT_EQ(answer["printers"].size(), 1u);
  EXPECT_EQ(answer["printers"][0]["address"], "192.0.2.20");
  // The reason given by the browser reaches the answer unchanged, beside the printers that SNMP
  // found.
  EXPECT_EQ(answer["dnsSd"]["problem"], "no Avahi daemon is running");
}

TEST(PrinterSearch, ABroadcastThatCannotBeSentStillLeavesDnsSd) {
  FakeServiceBrowser browser(std::vector<system::ResolvedService>{
      service("<img src=x onerror=alert(1)>", "192.0.2.10", 9100, "Brother QL-820NWB")});
  FakeBroadcast broadcast = agents({});
  broadcast.failure = system::DatagramFailure{"Network is unreachable (os error 101)"};
  const json answer = json::parse(searchReportJson(searchPrinters(browser, broadcast)));
  ASSERT_EQ(answer["printers"].size(), 1u);
  // The name travels as a JSON string holding exactly those characters.
  EXPECT_EQ(answer["printers"][0]["name"], "<img src=x onerror=alert(1)>");
  EXPECT_EQ(answer["snmp"]["problem"], "Network is unreachable (os error 101)");
  // After a failed broadcast the targets are an empty array, not null, so a reader can loop over
  // them either way.
  EXPECT_EQ(answer["snmp"]["targets"], json::array());
}

TEST(PrinterSearch, AFloodOfAnswersIsBounded) {
  FakeServiceBrowser browser(std::vector<system::ResolvedService>{});
  std::vector<Agent> flood;
  flood.reserve(1000);
  for (int i = 0; i < 1000; ++i) {
    flood.push_back({"10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1), "Brother QL-800",
                     "", qlStatus()});
  }
  FakeBroadcast broadcast = agents(flood);
  const SearchReport report = searchPrinters(browser, broadcast);
  EXPECT_EQ(report.printers.size(), kMaxFoundPrinters);
}

}  // namespace
}  // namespace lindra::discovery
