#include "print/printer_link.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "printer_standin.h"
#include "testing/pattern_bytes.h"

namespace lindra::print {
namespace {

using fakes::patternBytes;
using standin::Mode;
using standin::PrinterStandin;

// What count means depends on the mode: for CloseEarly it is the bytes read before closing, for
// RefuseAfter the connections served before refusing.
PrinterStandin startStandin(Mode mode, std::size_t count = 0, std::string host = "127.0.0.1") {
  standin::Options options;
  options.host = std::move(host);
  options.mode = mode;
  options.count = count;
  return PrinterStandin(options);
}

std::string address(const PrinterStandin& printer, const std::string& host = "127.0.0.1") {
  return host + ":" + std::to_string(printer.port());
}

TEST(PrinterLinkTest, SendsEveryByteAndAnswersThePrintResult) {
  // With 0 bytes the loop in Delivery::write never runs and success rests on finish alone. The
  // largest, 5 << 20, is 5,242,880 bytes, which sendSome may take in several pieces.
  for (const std::size_t size : {std::size_t{0}, std::size_t{56243}, std::size_t{5} << 20}) {
    SCOPED_TRACE(size);
    PrinterStandin printer = startStandin(Mode::Accept);
    const auto stream = patternBytes(size);
    auto answer = sendToPrinter(system::systemNetwork(), "127.0.0.1", printer.port(), stream);
    // The streamed text is evaluated only when the assertion fails, which is when the variant
    // holds a string; on success std::get<std::string> would throw.
    ASSERT_TRUE(std::holds_alternative<PrintResult>(answer)) << std::get<std::string>(answer);
    const auto& result = std::get<PrintResult>(answer);
    const std::string target = address(printer);
    EXPECT_EQ(result.target, target);
    EXPECT_EQ(result.bytes, size);
    EXPECT_EQ(result.message, "Print data sent to " + target + " (" + std::to_string(size) + " bytes)");

    ASSERT_TRUE(printer.waitForClosed(1, std::chrono::seconds(10)));
    const auto recorded = printer.closed();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_TRUE(recorded[0].bytes == stream) << "received " << recorded[0].bytes.size() << " bytes";
  }
}

TEST(PrinterLinkTest, ConnectionTestWritesNothing) {
  PrinterStandin printer = startStandin(Mode::Accept);
  const ConnectionTest result = testConnection(system::systemNetwork(), "127.0.0.1", printer.port());
  EXPECT_TRUE(result.connected);
  EXPECT_EQ(result.message, "Connection OK: " + address(printer));
  ASSERT_TRUE(printer.waitForClosed(1, std::chrono::seconds(10)));
  EXPECT_TRUE(printer.closed()[0].bytes.empty());
}

TEST(PrinterLinkTest, ReachesBracketedIpv6Loopback) {
  PrinterStandin printer = startStandin(Mode::Accept, 0, "::1");
  const std::vector<std::uint8_t> stream = {0x1b, 0x40};
  auto answer = sendToPrinter(system::systemNetwork(), "[::1]", printer.port(), stream);
  ASSERT_TRUE(std::holds_alternative<PrintResult>(answer)) << std::get<std::string>(answer);
  EXPECT_EQ(std::get<PrintResult>(answer).target, "[::1]:" + std::to_string(printer.port()));
  ASSERT_TRUE(printer.waitForClosed(1, std::chrono::seconds(10)));
  EXPECT_TRUE(printer.closed()[0].bytes == stream);
}

// "localhost" comes from the hosts file, so no name server is asked.
std::vector<std::string> localhostAddresses() {
  addrinfo hints{};
  // Without a socket type, getaddrinfo may list the same address once for each type, and the list
  // would fill with duplicates.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::vector<std::string> numeric;
  // The service "1" is a mere placeholder, as only the addresses are read. On failure nothing was
  // allocated, so there is nothing to free, and the empty list makes the caller skip.
  if (::getaddrinfo("localhost", "1", &hints, &found) != 0) return numeric;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    // inet_ntop wants the address inside the sockaddr, which sits in a different field for IPv4
    // and IPv6. The list's order is kept, since the test below depends on which address comes
    // first.
    const void* raw = a->ai_family == AF_INET
                          ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                          : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
    ::inet_ntop(a->ai_family, raw, text, sizeof text);
    numeric.emplace_back(text);
  }
  ::freeaddrinfo(found);
  return numeric;
}

TEST(PrinterLinkTest, NamesAreResolvedAndOnlyTheFirstAddressIsTried) {
  const auto addresses = localhostAddresses();
  if (addresses.empty()) GTEST_SKIP() << "localhost does not resolve here";
  {
    PrinterStandin printer = startStandin(Mode::Accept, 0, addresses[0]);
    const ConnectionTest result = testConnection(system::systemNetwork(), "localhost", printer.port());
    // The name is shown with the address it resolved to; a number stands for itself.
    EXPECT_EQ(result.message,
              "Connection OK: localhost:" + std::to_string(printer.port()) + " (" + addresses[0] + ")");
  }
  // A listener only on a later address: a link that went on to it would succeed.
  for (std::size_t i = 1; i < addresses.size(); ++i) {
    // A repeat of the first address would be reached and prove nothing. One differing address is
    // enough, hence the return; if localhost has a single address, this half of the test checks
    // nothing.
    if (addresses[i] == addresses[0]) continue;
    PrinterStandin printer = startStandin(Mode::Accept, 0, addresses[i]);
    const ConnectionTest result = testConnection(system::systemNetwork(), "localhost", printer.port());
    EXPECT_FALSE(result.connected) << result.message;
    return;
  }
}

TEST(PrinterLinkTest, RefusedConnectionIsReportedByBothCommands) {
  PrinterStandin printer = startStandin(Mode::RefuseAfter, 0);
  // 111 is ECONNREFUSED on Linux, so this text is tied to that platform.
  const std::string expected =
      "Could not connect to " + address(printer) + ": Connection refused (os error 111)";
  const ConnectionTest test = testConnection(system::systemNetwork(), "127.0.0.1", printer.port());
  EXPECT_FALSE(test.connected);
  EXPECT_EQ(test.message, expected);
  // Both commands connect through openPrinterLink, so the text is the same and no byte of the
  // stream is written.
  auto print = sendToPrinter(system::systemNetwork(), "127.0.0.1", printer.port(), patternBytes(100));
  ASSERT_TRUE(std::holds_alternative<std::string>(print));
  EXPECT_EQ(std::get<std::string>(print), expected);
}

TEST(PrinterLinkTest, RefusesAfterTheGivenNumberOfConnections) {
  PrinterStandin printer = startStandin(Mode::RefuseAfter, 1);
  EXPECT_TRUE(testConnection(system::systemNetwork(), "127.0.0.1", printer.port()).connected);
  ASSERT_TRUE(printer.waitForClosed(1, std::chrono::seconds(10)));
  EXPECT_FALSE(testConnection(system::systemNetwork(), "127.0.0.1", printer.port()).connected);
}

TEST(PrinterLinkTest, HostTextWithNulByteIsNotResolved) {
  // The explicit length keeps the nul: 5 letters, the nul and 2 more make 8. Built from the
  // literal alone, the string would end after "print".
  const std::string host("print\0er", 8);
  const ConnectionTest result = testConnection(system::systemNetwork(), host, 9100);
  EXPECT_FALSE(result.connected);
  EXPECT_EQ(result.message, "Could not resolve " + host + ":9100: host text contains a nul byte");
}

TEST(PrinterLinkTest, ResetDuringSendingFailsThePrint) {
  PrinterStandin printer = startStandin(Mode::CloseEarly, 1000);
  const auto stream = patternBytes(std::size_t{16} << 20);
  auto answer = sendToPrinter(system::systemNetwork(), "127.0.0.1", printer.port(), stream);
  ASSERT_TRUE(std::holds_alternative<std::string>(answer));
  const std::string prefix = "Connected to " + address(printer) + ", but failed while sending print data: ";
  // rfind with position 0 can match only at the start, so this is a "starts with" check. The rest
  // is left open because the reported byte count can vary.
  EXPECT_EQ(std::get<std::string>(answer).rfind(prefix, 0), 0u) << std::get<std::string>(answer);

  ASSERT_TRUE(printer.waitForClosed(1, std::chrono::seconds(10)));
  const auto recorded = printer.closed()[0].bytes;
  // Has to stop the test on a mismatch: std::equal below takes its length from recorded alone and
  // relies on the stream being at least that long.
  ASSERT_EQ(recorded.size(), 1000u);
  EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), stream.begin()));
}

// Short limits, so each way a printer can fail to take a label shows in well
// under a second.
DeliveryLimits quickLimits() {
  DeliveryLimits limits;
  limits.link.send = std::chrono::milliseconds(400);
  limits.stall = std::chrono::milliseconds(400);
  // Must stay below stall. Once every byte is acknowledged, confirmed_ stops growing and both
  // limits run from about the same moment, so the shorter one decides: with settle above 400 ms,
  // the KeepOpen case would end as "timed out".
  limits.settle = std::chrono::milliseconds(300);
  return limits;
}

// The system took every byte in each of these; only the printer's side tells
// whether the label arrived.
TEST(PrinterLinkDeliveryTest, SentOnlyOnceThePrinterTookEveryByte) {
  constexpr std::size_t kLabel = 56243;
  struct Case {
    const char* name;
    Mode mode;
    std::size_t count;
    std::optional<std::string> error;  // the text after "...print data: ", or none for sent
    // The least time the exchange must take, which shows that the limit was really waited out: 400
    // ms is stall, 300 ms is settle. The slow reader's 500 ms exceeds stall, so it passes only if
    // each acknowledgement restarts that limit.
    std::chrono::milliseconds atLeast;
  };
  const Case cases[] = {
      {"closes at once on end of stream", Mode::Accept, 0, std::nullopt, std::chrono::milliseconds(0)},
      // Fails on a stream that was cut off, however much the system had taken.
      {"closes after 20000 bytes", Mode::CloseEarly, 20000, "the printer closed the connection after ",
       std::chrono::milliseconds(0)},
      {"never reads", Mode::StopReading, 0, "timed out", std::chrono::milliseconds(400)},
      // Keeps taking bytes for longer than the stall limit, never stalling that long.
      {"reads slowly", Mode::SlowReader, 40000, std::nullopt, std::chrono::milliseconds(500)},
      // Takes every byte but keeps its side open: sent once it has stayed so.
      {"keeps its side open", Mode::KeepOpen, 0, std::nullopt, std::chrono::milliseconds(300)},
  };
  const auto stream = patternBytes(kLabel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterStandin printer = startStandin(c.mode, c.count);
    const auto started = std::chrono::steady_clock::now();
    auto answer = sendToPrinter(system::systemNetwork(), "127.0.0.1", printer.port(), stream, quickLimits());
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, c.atLeast);
    // Also shows that the given limits are in force: the printer that never reads would take 8 s
    // under the default stall.
    EXPECT_LT(waited, std::chrono::seconds(5));
    if (!c.error) {
      ASSERT_TRUE(std::holds_alternative<PrintResult>(answer)) << std::get<std::string>(answer);
      printer.stop();
      ASSERT_EQ(printer.closed().size(), 1u);
      EXPECT_TRUE(printer.closed()[0].bytes == stream);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<std::string>(answer));
    const std::string& message = std::get<std::string>(answer);
    const std::string expected =
        "Connected to " + address(printer) + ", but failed while sending print data: " + *c.error;
    EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
    if (c.mode == Mode::CloseEarly) {
      // "... after {n} of 56243 bytes", n being what the printer's side acknowledged.
      unsigned long long taken = 0, total = 0;
      ASSERT_EQ(std::sscanf(message.c_str() + expected.size(), "%llu of %llu bytes", &taken, &total), 2)
          << message;
      EXPECT_GE(taken, 20000u);
      EXPECT_LT(taken, kLabel);
      EXPECT_EQ(total, kLabel);
    }
  }
}

// The two slow cases: each waits out one of the link's limits.
TEST(PrinterLinkLimitsTest, ConnectGivesUpAfterFourSeconds) {
  PrinterStandin printer = startStandin(Mode::NeverAccept);
  const auto started = std::chrono::steady_clock::now();
  // testConnection takes no limits and uses the default LinkLimits, so the full connect time has
  // to be waited out. The lower bound below leaves 100 ms for timer inaccuracy.
  const ConnectionTest result = testConnection(system::systemNetwork(), "127.0.0.1", printer.port());
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(result.message, "Could not connect to " + address(printer) + ": connection timed out");
  EXPECT_GE(waited, std::chrono::milliseconds(3900));
}

TEST(PrinterLinkLimitsTest, StalledPrinterGivesUpAfterEightSecondsWithoutProgress) {
  PrinterStandin printer = startStandin(Mode::StopReading);
  const auto started = std::chrono::steady_clock::now();
  // Uses the default DeliveryLimits. Whether the stall shows in write or in finish, the text is
  // the same "timed out".
  auto answer = sendToPrinter(system::systemNetwork(), "127.0.0.1", printer.port(),
                              patternBytes(std::size_t{16} << 20));
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(std::holds_alternative<std::string>(answer));
  EXPECT_EQ(std::get<std::string>(answer),
            "Connected to " + address(printer) + ", but failed while sending print data: timed out");
  EXPECT_GE(waited, std::chrono::milliseconds(7900));
  // Leaves room for early progress, which restarts the 8 s, but not for two full waits: a failed
  // write skips finish, so the limit is not served twice.
  EXPECT_LT(waited, std::chrono::seconds(12));
}

}  // namespace
}  // namespace lindra::print
