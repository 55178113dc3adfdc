// The printer link on Winsock, against the build machine's loopback printer
// stand-ins (tests/windows/with-standins.sh gives their ports).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "print/printer_link.h"
#include "print/printer_status.h"
#include "system/win32/win_text.h"
#include "testing/pattern_bytes.h"

namespace lindra::print {
namespace {

using fakes::patternBytes;

std::uint16_t standinPort(const char* mode) {
  const std::string name = std::string("LINDRA_STANDIN_") + mode;
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? static_cast<std::uint16_t>(std::atoi(value)) : 0;
}

#define REQUIRE_STANDIN(port) \
  if ((port) == 0) GTEST_SKIP() << "no stand-in: run through tests/windows/with-standins.sh"

std::string address(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// The bytes the accepting stand-in recorded for its k-th connection, once
// the file holds `size` bytes (it is written after the connection ends).
std::string recorded(int k, std::size_t size) {
  const char* dir = std::getenv("LINDRA_STANDIN_RECORDS");
  if (dir == nullptr) return {};
  const std::filesystem::path file = std::filesystem::path(dir) / ("conn-" + std::to_string(k) + ".bin");
  std::string bytes;
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (in && bytes.size() >= size) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return bytes;
}

// The accepting stand-in numbers its connections; this suite makes them in order.
TEST(WinsockLinkTest, TestsThenPrintsEveryByte) {
  const std::uint16_t port = standinPort("ACCEPT");
  REQUIRE_STANDIN(port);
  const ConnectionTest test = testConnection(system::systemNetwork(), "127.0.0.1", port);
  EXPECT_EQ(test.message, "Connection OK: " + address(port));
  EXPECT_EQ(recorded(1, 0), "") << "a connection test writes nothing";

  const auto stream = patternBytes(std::size_t{3} << 20);
  auto answer = sendToPrinter(system::systemNetwork(), "127.0.0.1", port, stream);
  ASSERT_TRUE(std::holds_alternative<PrintResult>(answer)) << std::get<std::string>(answer);
  const auto& result = std::get<PrintResult>(answer);
  EXPECT_EQ(result.target, address(port));
  EXPECT_EQ(result.bytes, stream.size());
  EXPECT_EQ(result.message, "Print data sent to " + address(port) + " (3145728 bytes)");
  const std::string bytes = recorded(2, stream.size());
  EXPECT_TRUE(bytes == std::string(stream.begin(), stream.end())) << "received " << bytes.size() << " bytes";
}

// Names go through the resolver; "localhost" comes from the hosts file, and the stand-in listens
// on the address it names first.
TEST(WinsockLinkTest, ResolvesNames) {
  const std::uint16_t port = standinPort("LOCALHOST");
  REQUIRE_STANDIN(port);
  EXPECT_EQ(testConnection(system::systemNetwork(), "localhost", port).message,
            "Connection OK: localhost:" + std::to_string(port));
}

TEST(WinsockLinkTest, RefusedConnectionGivesTheSystemsDescription) {
  const std::uint16_t port = standinPort("REFUSE");
  REQUIRE_STANDIN(port);
  const std::string expected = "Could not connect to " + address(port) + ": " + system::win32::osError(10061);
  EXPECT_EQ(testConnection(system::systemNetwork(), "127.0.0.1", port).message, expected);
  auto print = sendToPrinter(system::systemNetwork(), "127.0.0.1", port, patternBytes(100));
  ASSERT_TRUE(std::holds_alternative<std::string>(print));
  EXPECT_EQ(std::get<std::string>(print), expected);
}

TEST(WinsockLinkTest, ResetWhileSendingFailsThePrint) {
  const std::uint16_t port = standinPort("EARLY");
  REQUIRE_STANDIN(port);
  auto answer =
      sendToPrinter(system::systemNetwork(), "127.0.0.1", port, patternBytes(std::size_t{16} << 20));
  ASSERT_TRUE(std::holds_alternative<std::string>(answer));
  const std::string prefix =
      "Connected to " + address(port) +
      ", but failed while sending print data: the printer closed the connection after ";
  EXPECT_EQ(std::get<std::string>(answer).rfind(prefix, 0), 0u) << std::get<std::string>(answer);
}

TEST(WinsockLinkTest, HostTextWithNulByteIsNotResolved) {
  const std::string host("print\0er", 8);
  EXPECT_EQ(testConnection(system::systemNetwork(), host, 9100).message,
            "Could not resolve " + host + ":9100: host text contains a nul byte");
}

// Short limits, so each way a printer can fail to take a label shows in well
// under a second.
DeliveryLimits quickLimits() {
  DeliveryLimits limits;
  limits.stall = std::chrono::milliseconds(400);
  limits.settle = std::chrono::milliseconds(300);
  return limits;
}

// Whether this system tells how much of a connection's stream the peer has
// acknowledged (Windows 10 1703 and later do; Wine 8 does not).
bool acknowledgementsVisible(std::uint16_t port) {
  auto link = system::systemNetwork().connect("127.0.0.1", port, system::LinkLimits{});
  auto* connection = std::get_if<std::unique_ptr<system::Connection>>(&link);
  return connection != nullptr && (*connection)->unacknowledged().has_value();
}

// The system took every byte in each of these; only the printer's side tells
// whether the label arrived, by the same rules as on Linux. Where the system
// shows no acknowledgements, the printer's end of stream is all there is: a
// printer that keeps its side open cannot be told from one that stalls, and
// Wine reports a reset after the end of stream as an orderly end.
TEST(WinsockDeliveryTest, SentOnlyOnceThePrinterTookEveryByte) {
  const std::uint16_t accepting = standinPort("ACCEPT");
  REQUIRE_STANDIN(accepting);
  const bool visible = acknowledgementsVisible(accepting);
  std::printf("acknowledgements %s on this system\n", visible ? "visible" : "not visible");
  struct Case {
    const char* standin;
    std::optional<std::string> error;  // the start of the text after "...print data: ", or none for sent
  };
  std::vector<Case> cases = {{"ACCEPT", std::nullopt}, {"STALL", "timed out"}};
  if (visible) {
    cases.push_back({"CLOSES", "the printer closed the connection after "});
    cases.push_back({"SLOW", std::nullopt});
    cases.push_back({"KEEP", std::nullopt});
  } else {
    cases.push_back({"KEEP", "timed out"});
  }
  const auto stream = patternBytes(56243);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standin);
    const std::uint16_t port = standinPort(c.standin);
    REQUIRE_STANDIN(port);
    auto answer = sendToPrinter(system::systemNetwork(), "127.0.0.1", port, stream, quickLimits());
    if (!c.error) {
      EXPECT_TRUE(std::holds_alternative<PrintResult>(answer)) << std::get<std::string>(answer);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<std::string>(answer)) << "sent, but should have failed";
    const std::string expected =
        "Connected to " + address(port) + ", but failed while sending print data: " + *c.error;
    EXPECT_EQ(std::get<std::string>(answer).substr(0, expected.size()), expected)
        << std::get<std::string>(answer);
  }
}

// The two slow cases: each waits out one of the link's limits.
TEST(WinsockLinkLimitsTest, ConnectGivesUpAfterFourSeconds) {
  const std::uint16_t port = standinPort("NEVER");
  REQUIRE_STANDIN(port);
  const auto started = std::chrono::steady_clock::now();
  const ConnectionTest result = testConnection(system::systemNetwork(), "127.0.0.1", port);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(result.message, "Could not connect to " + address(port) + ": connection timed out");
  EXPECT_GE(waited, std::chrono::milliseconds(3900));
  EXPECT_LT(waited, std::chrono::milliseconds(7000));
}

TEST(WinsockLinkLimitsTest, StalledPrinterGivesUpAfterEightSecondsWithoutProgress) {
  const std::uint16_t port = standinPort("STALL");
  REQUIRE_STANDIN(port);
  const auto started = std::chrono::steady_clock::now();
  auto answer =
      sendToPrinter(system::systemNetwork(), "127.0.0.1", port, patternBytes(std::size_t{64} << 20));
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(std::holds_alternative<std::string>(answer));
  EXPECT_EQ(std::get<std::string>(answer),
            "Connected to " + address(port) + ", but failed while sending print data: timed out");
  EXPECT_GE(waited, std::chrono::milliseconds(7900));
  EXPECT_LT(waited, std::chrono::seconds(12));
}

// The printer's status over Winsock's UDP, from the stand-in's SNMP agent.
TEST(WinsockStatusTest, ReadsTheStandinsStatus) {
  const std::uint16_t port = standinPort("ACCEPT_SNMP");
  REQUIRE_STANDIN(port);
  auto read = readPrinterStatus(system::systemNetwork(), "127.0.0.1", port, "public");
  ASSERT_TRUE(std::holds_alternative<PrinterStatus>(read)) << std::get<std::string>(read);
  const PrinterStatus& status = std::get<PrinterStatus>(read);
  EXPECT_EQ(status.status.model, "QL-820NWB");
  EXPECT_EQ(rollName(status.status.roll), "62 mm continuous tape");
  EXPECT_EQ(status.description, "Brother QL-820NWB");

  // Another community is not answered: both tries wait out their limit.
  const auto started = std::chrono::steady_clock::now();
  auto unanswered = readPrinterStatus(system::systemNetwork(), "127.0.0.1", port, "private");
  ASSERT_TRUE(std::holds_alternative<std::string>(unanswered));
  EXPECT_EQ(std::get<std::string>(unanswered), "no SNMP answer within 1 s");
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(990));
}

TEST(WinsockStatusTest, APortWithoutAnAgentGivesAReason) {
  // The raw port's number on UDP: nobody listens there.
  const std::uint16_t port = standinPort("ACCEPT");
  REQUIRE_STANDIN(port);
  auto read = readPrinterStatus(system::systemNetwork(), "127.0.0.1", port, "public");
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  const std::string why = std::get<std::string>(read);
  // Wine may pass on the port-unreachable message or let the wait run out.
  EXPECT_TRUE(why == "nothing listens for SNMP there" || why == "no SNMP answer within 1 s") << why;
}

}  // namespace
}  // namespace lindra::print
