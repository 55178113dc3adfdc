// The UDP exchange on POSIX sockets, against net-snmp's own agent (snmpd,
// started here on a loopback port of its own with a script that serves a
// QL status) and against a loopback peer that answers from the wrong port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "print/printer_status.h"
#include "snmp/snmp_get.h"
#include "system/network.h"
#include "testing/temp_tree.h"

namespace lindra::system {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// execl does not search PATH, so the path is absolute; SetUp checks the same path for execute
// permission before the first start.
constexpr const char* kSnmpd = "/usr/sbin/snmpd";

// A UDP port nobody uses at this moment on loopback.
std::uint16_t freeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  // sin_port stays 0, so bind lets the kernel pick a free port and getsockname then reads which
  // one it was. The socket is closed again before the number is returned, so nothing reserves the
  // port for the caller.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Gives each test an agent of its own, with its configuration, script and log in a temporary tree.
class AgainstSnmpd : public fakes::TempTreeTest {
 protected:
  void SetUp() override {
    TempTreeTest::SetUp();
    // A fatal failure here skips the test body, but gtest still runs TearDown, which finds pid_ at
    // -1 and has nothing to stop.
    ASSERT_EQ(::access(kSnmpd, X_OK), 0) << kSnmpd << " is missing: install Debian's snmpd";
    // The pass script answers GET (-g) for the status and the description.
    const auto script =
        file("status.sh",
             "#!/bin/sh\n"
             "[ \"$1\" = -g ] || exit 0\n"
             "case \"$2\" in\n"
             "  .1.3.6.1.4.1.2435.3.3.9.1.6.1.0) echo \"$2\"; echo octet;\n"
             "    echo '80 20 42 34 41 30 30 00 00 10 36 0B 00 00 00 00 00 1D 00 00 00 00 00 00 "
             "00 00 00 00 00 00 00 00' ;;\n"
             "  .1.3.6.1.2.1.25.3.2.1.3.1) echo \"$2\"; echo string; echo 'Brother QL-820NWB' ;;\n"
             "esac\n");
    ::chmod(script.c_str(), 0755);
    // The community lindra-test is accepted in v1 and v2c alike. v1only is mapped to a group of
    // the v1 security model alone, so a v2c request that carries it gets no access. Each pass line
    // hands one subtree to the script, which compares the full object name, with its last index,
    // and prints nothing for other names.
    const auto config = file("snmpd.conf",
                             "rocommunity lindra-test 127.0.0.1\n"
                             "com2sec v1user 127.0.0.1 v1only\n"
                             "group v1group v1 v1user\n"
                             "view everything included .1\n"
                             "access v1group \"\" v1 noauth exact everything none none\n"
                             "pass .1.3.6.1.4.1.2435.3.3.9.1.6.1 " +
                                 script.string() +
                                 "\n"
                                 "pass .1.3.6.1.2.1.25.3.2.1.3 " +
                                 script.string() + "\n");
    const std::string state = dir("state").string();
    // A port found free may be taken by another program before snmpd binds
    // it (snmpd then ends): such a start is tried again on another port.
    for (int start = 0; start < 3; ++start) {
      if (startSnmpd(config.string(), state)) return;
      if (pid_ > 0) return;  // it runs but does not answer: already failed
    }
    FAIL() << "snmpd ended at each start: " << read(root_ / "snmpd.log");
  }

  // Returns true once the agent answers. On false, pid_ tells SetUp why: -1 when the child has
  // ended or fork failed, which allows another start, and above 0 when the child still runs but
  // stayed silent until the deadline.
  bool startSnmpd(const std::string& config, const std::string& state) {
    port_ = freeUdpPort();
    const std::string listen = "udp:127.0.0.1:" + std::to_string(port_);
    pid_ = ::fork();
    EXPECT_GE(pid_, 0);
    if (pid_ < 0) return false;
    // The child becomes snmpd. -f keeps it in the foreground, so pid_ is the agent itself and not
    // a parent that has already gone; waitpid and kill depend on that. If execl fails, _exit ends
    // the child without running the test program's exit handlers.
    if (pid_ == 0) {
      ::setenv("SNMP_PERSISTENT_DIR", state.c_str(), 1);
      ::setenv("MIBS", "", 1);
      const std::string log = (root_ / "snmpd.log").string();
      ::execl(kSnmpd, kSnmpd, "-f", "-r", "-C", "-c", config.c_str(), "-Lf", log.c_str(), "-I",
              "-smux,mteTrigger,mteTriggerConf,hr_device", listen.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Ready once it answers; a busy machine may take its time.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      // WNOHANG makes this a check without waiting. It also reaps an ended child, so pid_ goes
      // back to -1 and TearDown does not signal a process number that is no longer ours.
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      // The short time per try brings the loop back to the waitpid check soon when the agent has
      // ended instead of starting.
      auto got = snmp::snmpGet(systemNetwork(), "127.0.0.1", port_, "lindra-test", {print::kQlStatusOid},
                               {.perTry = 100ms});
      if (std::holds_alternative<std::vector<snmp::Value>>(got)) return true;
    }
    // pid_ keeps its value here, so that SetUp does not start a second agent and TearDown stops
    // this one.
    ADD_FAILURE() << "snmpd did not answer on port " << port_ << ": " << read(root_ / "snmpd.log");
    return false;
  }

  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    // Comes after the blocking waitpid, because snmpd has its log open below root_ for as long as
    // it runs.
    TempTreeTest::TearDown();
  }

  std::uint16_t port_ = 0;
  // Above 0 just while there is a child that has not been reaped.
  pid_t pid_ = -1;
};

// The expected values come from the two fixed answers in status.sh, so a change there has to be
// made here too.
TEST_F(AgainstSnmpd, TheStatusAndTheDescriptionComeInOneGet) {
  auto read = print::readPrinterStatus(systemNetwork(), "127.0.0.1", port_, "lindra-test");
  ASSERT_TRUE(std::holds_alternative<print::PrinterStatus>(read)) << std::get<std::string>(read);
  const auto& status = std::get<print::PrinterStatus>(read);
  EXPECT_EQ(status.status.model, "QL-820NWB");
  EXPECT_EQ(print::rollName(status.status.roll), "54 x 29 mm die-cut labels");
  EXPECT_EQ(status.match.mediaIds, std::vector<std::string>{"DIE_CUT_54_29"});
  EXPECT_EQ(status.status.errors, std::vector<std::string>{"cover open"});
  EXPECT_EQ(status.description, "Brother QL-820NWB");
}

TEST_F(AgainstSnmpd, AnAgentThatTakesOnlyV1IsAskedAgainInV1) {
  // The clock starts before the call because the time taken is what shows that v2c was tried ahead
  // of v1.
  const auto started = std::chrono::steady_clock::now();
  auto read = print::readPrinterStatus(systemNetwork(), "127.0.0.1", port_, "v1only");
  ASSERT_TRUE(std::holds_alternative<print::PrinterStatus>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<print::PrinterStatus>(read).status.model, "QL-820NWB");
  // The v2c try went unanswered for its whole half second first.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 500ms);

  // In v1 an object the agent lacks fails the whole request.
  auto missing = snmp::snmpGet(systemNetwork(), "127.0.0.1", port_, "v1only", {{1, 3, 6, 1, 4, 1, 99999, 1}});
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  EXPECT_EQ(std::get<std::string>(missing), "the printer's SNMP service answered noSuchName");
}

TEST_F(AgainstSnmpd, AWrongCommunityGetsNoAnswer) {
  // snmpd drops a request with an unknown community without a reply, so this runs into the time
  // limit instead of getting an error from the agent.
  auto read = print::readPrinterStatus(systemNetwork(), "127.0.0.1", port_, "not-the-community");
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), "no SNMP answer within 1 s");
}

// A peer that answers every request twice: first from another port, then,
// when `answerRight`, from the port asked.
class TwoPortPeer {
 public:
  explicit TwoPortPeer(bool answerRight) : answerRight_(answerRight) {
    // Both sockets are bound before the thread starts, so port() is valid once the constructor
    // returns, and a request sent before the thread reaches recvfrom waits in the socket's queue.
    asked_ = bound();
    other_ = bound();
    thread_ = std::thread([this] {
      std::uint8_t buffer[2048];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t got =
          ::recvfrom(asked_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      // No request came before the destructor ended the wait, so there is nobody to answer.
      if (got <= 0) return;
      const char wrong[] = "from elsewhere";
      ::sendto(other_, wrong, sizeof wrong, 0, reinterpret_cast<sockaddr*>(&from), length);
      // The pause lets the datagram from the wrong port arrive first; a client that took any
      // sender would then return that one.
      std::this_thread::sleep_for(20ms);
      // sizeof counts the closing zero too, so 11 bytes are sent for the 10 letters and spaces;
      // the test builds its expected string with the same length.
      const char right[] = "the answer";
      if (answerRight_) ::sendto(asked_, right, sizeof right, 0, reinterpret_cast<sockaddr*>(&from), length);
    });
  }
  ~TwoPortPeer() {
    ::shutdown(asked_, SHUT_RDWR);
    // The thread has to end before the sockets close, or it could use a descriptor number that
    // already belongs to something else.
    thread_.join();
    ::close(asked_);
    ::close(other_);
  }
  std::uint16_t port() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(asked_, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
  }

 private:
  static int bound() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  }
  bool answerRight_;
  int asked_ = -1;
  // Nothing is read from this socket; it exists to give the first answer a different source port.
  int other_ = -1;
  std::thread thread_;
};

TEST(PosixDatagrams, OnlyAnAnswerFromThePortAskedIsLookedAt) {
  // Shared by both peers below, so the last check covers the two exchanges together: one entry
  // from the first and none from the second.
  std::vector<std::string> seen;
  // Accepts whatever it is shown, so the sender's port is the only thing that can keep the wrong
  // datagram out.
  const AnswerCheck anything = [&](std::span<const std::uint8_t> answer) {
    seen.emplace_back(answer.begin(), answer.end());
    return true;
  };
  const Bytes request = {'?'};
  {
    TwoPortPeer peer(true);
    auto got = systemNetwork().exchangeDatagram("127.0.0.1", peer.port(), request, 2000ms, anything);
    ASSERT_TRUE(std::holds_alternative<Bytes>(got));
    EXPECT_EQ(seen, std::vector<std::string>{std::string("the answer", sizeof "the answer")});
  }
  {
    // This peer sends from the wrong port alone. The exchange has to go on waiting for its whole
    // 300 ms and must not end at the stranger's datagram.
    TwoPortPeer peer(false);
    const auto started = std::chrono::steady_clock::now();
    auto got = systemNetwork().exchangeDatagram("127.0.0.1", peer.port(), request, 300ms, anything);
    EXPECT_TRUE(std::holds_alternative<NoAnswer>(got));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
  }
  EXPECT_EQ(seen.size(), 1u);
}

TEST(PosixDatagrams, APortNobodyListensOnIsSaidAtOnce) {
  const Bytes request = {'?'};
  // A datagram to a closed loopback port is met with an ICMP port unreachable, so a failure can be
  // reported before the 2000 ms are over. The type tells the cases apart: DatagramFailure here,
  // NoAnswer for a wait that ran out.
  auto got = systemNetwork().exchangeDatagram("127.0.0.1", freeUdpPort(), request, 2000ms,
                                              [](std::span<const std::uint8_t>) { return true; });
  ASSERT_TRUE(std::holds_alternative<DatagramFailure>(got));
  EXPECT_EQ(std::get<DatagramFailure>(got).error, "nothing listens for SNMP there");
}

}  // namespace
}  // namespace lindra::system
