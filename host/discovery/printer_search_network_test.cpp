// The search on a network of its own: runs only inside the desk namespace
// that tests/netns/find-printers.sh makes (it says so in LINDRA_TEST_NETWORK),
// and even there only when the desk's address 192.0.2.1 is the one address
// of every interface that is up, loopback aside (and, on Linux, the
// namespace's lindra-test mark is there: this machine's own network may lie
// in 192.0.2.0/24 too). Anywhere else it is skipped before anything is sent.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <net/if.h>
#endif

#include <cstdlib>
#include <iostream>
#include <string>

#include "discovery/printer_search.h"

namespace lindra::discovery {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool onTestNetwork() {
  if (environment("LINDRA_TEST_NETWORK") != "printers") return false;
#ifndef _WIN32
  if (::if_nametoindex("lindra-test") == 0) return false;
#endif
  auto listed = system::systemDatagramBroadcast().interfaces();
  if (!std::holds_alternative<std::vector<system::InterfaceAddress>>(listed)) return false;
  bool desk = false;
  for (const auto& entry : std::get<std::vector<system::InterfaceAddress>>(listed)) {
    if (!entry.up || entry.loopback) continue;
    if (entry.address != 0xC0000201) return false;  // 192.0.2.1
    desk = true;
  }
  return desk;
}

const FoundPrinter* rowAt(const SearchReport& report, const std::string& address) {
  for (const FoundPrinter& row : report.printers) {
    if (row.address == address) return &row;
  }
  return nullptr;
}

// The test network: 192.0.2.10 a QL-820NWB advertised by DNS-SD and
// answering SNMP, 192.0.2.20 a QL answering SNMP only, 192.0.2.30 a QL
// advertised by DNS-SD only (under a name that is markup), 192.0.2.40 another
// maker's printer answering SNMP.
TEST(PrinterSearchNetwork, ListsExactlyTheQlPrintersOfTheTestNetwork) {
  if (!onTestNetwork()) GTEST_SKIP() << "not inside the test network's namespaces";
  const bool dnsSd = environment("LINDRA_TEST_DNS_SD") == "on";
  const SearchReport report =
      searchPrinters(system::systemServiceBrowser(), system::systemDatagramBroadcast());
  std::cout << "find_printers: " << searchReportJson(report) << std::endl;

  EXPECT_EQ(report.broadcastTargets, std::vector<std::string>{"192.0.2.255"});
  EXPECT_FALSE(report.broadcastProblem);
  EXPECT_EQ(report.dnsSdProblem.has_value(), !dnsSd);
  ASSERT_EQ(report.printers.size(), dnsSd ? 3u : 2u);
  EXPECT_EQ(rowAt(report, "192.0.2.40"), nullptr);

  const FoundPrinter* both = rowAt(report, "192.0.2.10");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->name, dnsSd ? "Brother QL-820NWB" : "BRW0080927AABB");
  EXPECT_EQ(both->model, "QL-820NWB");
  EXPECT_EQ(both->port, 9100);
  EXPECT_EQ(both->roll, "62 mm continuous tape");
  EXPECT_EQ(both->state, "ready");
  EXPECT_TRUE(both->bySnmp);
  EXPECT_EQ(both->byDnsSd, dnsSd);

  const FoundPrinter* snmpOnly = rowAt(report, "192.0.2.20");
  ASSERT_NE(snmpOnly, nullptr);
  EXPECT_EQ(snmpOnly->name, "BRW0080927AA20");
  EXPECT_EQ(snmpOnly->roll, "52 x 29 mm die-cut labels");
  EXPECT_EQ(snmpOnly->state, "cover open");
  EXPECT_FALSE(snmpOnly->byDnsSd);

  if (dnsSd) {
    const FoundPrinter* dnsSdOnly = rowAt(report, "192.0.2.30");
    ASSERT_NE(dnsSdOnly, nullptr);
    EXPECT_EQ(dnsSdOnly->name, "<img src=x onerror=alert(1)>");
    EXPECT_EQ(dnsSdOnly->model, "QL-810W");
    EXPECT_EQ(dnsSdOnly->roll, "");
    EXPECT_FALSE(dnsSdOnly->bySnmp);
  }
}

}  // namespace
}  // namespace lindra::discovery
