/*
 * Checks the two conversions that turn a Windows DNS-SD result into the host's own values, and the
 * answer given where the system cannot browse. The first two tests feed hand-built names and a
 * hand-built DNS_SERVICE_INSTANCE, so they need no network. The last one runs only where
 * dnsapi.dll lacks the browse functions and is skipped elsewhere.
 */
#include "system/win32/dns_sd_win32.h"

#include <gtest/gtest.h>
#include <winsock2.h>

namespace lindra::system::win32 {
namespace {

TEST(WindowsDnsSd, TheInstanceLabelIsTheNameWithoutItsTypeAndEscapes) {
  struct Case {
    const wchar_t* full;
    const char* label;
  };
  // After C++ unescaping the third name holds \.2\032A: "\." becomes a dot and "\032" is decimal
  // 32, a space, which gives "Shelf.2 A". The expected "Küche" is split into two literals because
  // a hex escape takes in every hex digit after it, so the c of "che" would join \xbc.
  const Case cases[] = {
      {L"Brother QL-820NWB._pdl-datastream._tcp.local", "Brother QL-820NWB"},
      {L"Brother QL-820NWB._pdl-datastream._tcp.local.", "Brother QL-820NWB"},
      {L"Shelf\\.2\\032A._pdl-datastream._tcp.local", "Shelf.2 A"},
      {L"Drucker K\u00fcche._pdl-datastream._tcp.local",
       "Drucker K\xc3\xbc"
       "che"},
      {L"other._ipp._tcp.local", "other._ipp._tcp.local"},
      {L"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(instanceLabel(c.full, "_pdl-datastream._tcp"), c.label);
  }
}

TEST(WindowsDnsSd, AResolvedInstanceGivesAddressPortAndTxt) {
  wchar_t name[] = L"Brother QL-820NWB._pdl-datastream._tcp.local";
  wchar_t host[] = L"BRW0080927AABB.local";
  // inet_addr returns the address in network byte order, so the bytes lie in memory as 192, 0, 2,
  // 10.
  IP4_ADDRESS address = ::inet_addr("192.0.2.10");
  wchar_t key1[] = L"ty", value1[] = L"Brother QL-820NWB", key2[] = L"usb_MDL";
  PWSTR keys[] = {key1, key2};
  // A null value stands for a key without one; it must come out as an empty string, with the key
  // kept.
  PWSTR values[] = {value1, nullptr};
  DNS_SERVICE_INSTANCE instance{};
  instance.pszInstanceName = name;
  instance.pszHostName = host;
  instance.ip4Address = &address;
  instance.wPort = 9100;
  instance.dwPropertyCount = 2;
  instance.keys = keys;
  instance.values = values;
  const ResolvedService service = resolvedService(instance, "_pdl-datastream._tcp");
  EXPECT_EQ(service.instanceName, "Brother QL-820NWB");
  EXPECT_EQ(service.hostName, "BRW0080927AABB.local");
  EXPECT_EQ(service.address, "192.0.2.10");
  EXPECT_EQ(service.port, 9100);
  ASSERT_EQ(service.txt.size(), 2u);
  EXPECT_EQ(service.txt[0], (std::pair<std::string, std::string>{"ty", "Brother QL-820NWB"}));
  EXPECT_EQ(service.txt[1], (std::pair<std::string, std::string>{"usb_MDL", ""}));

  // No IPv4 address: nothing to point the printer at.
  instance.ip4Address = nullptr;
  EXPECT_EQ(resolvedService(instance, "_pdl-datastream._tcp").address, "");
}

TEST(WindowsDnsSd, WhereDnsapiLacksTheFunctionsTheBrowseSaysSo) {
  // Wine 8's dnsapi.dll has no DnsServiceBrowse; on Windows 10 and later the
  // browse would ask the network, which a unit test does not do.
  if (dnsSdFunctionsPresent()) GTEST_SKIP() << "this system's dnsapi.dll can browse";
  auto browsed = systemServiceBrowser().browse("_pdl-datastream._tcp", std::chrono::milliseconds(2500));
  ASSERT_TRUE(std::holds_alternative<BrowseUnavailable>(browsed));
  EXPECT_EQ(std::get<BrowseUnavailable>(browsed).reason,
            "this system's dnsapi.dll has no DnsServiceBrowse (Windows 10 or later has it)");
}

}  // namespace
}  // namespace lindra::system::win32
