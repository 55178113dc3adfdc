// The loopback printer stand-in: the modes it reads, and the program the
// end-to-end tests start, driven through the host's own printer link.
#include "printer_standin.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "print/printer_link.h"

namespace lindra::standin {
namespace {

// Each text goes to parseMode with fresh Options, so a mode or count left by one case cannot
// satisfy the next.
TEST(PrinterStandinTest, ReadsEveryMode) {
  // A mode of nullopt marks a text that must be refused; its count is then not looked at.
  struct Case {
    const char* text;
    std::optional<Mode> mode;
    std::size_t count;
  };
  const Case cases[] = {
      {"accept", Mode::Accept, 0},
      {"never-accept", Mode::NeverAccept, 0},
      {"stop-reading", Mode::StopReading, 0},
      {"refuse-after=3", Mode::RefuseAfter, 3},
      {"close-early=1000", Mode::CloseEarly, 1000},
      {"slow-reader=4000", Mode::SlowReader, 4000},
      {"slow-reader=0", std::nullopt, 0},
      {"keep-open", Mode::KeepOpen, 0},
      {"close-early=", std::nullopt, 0},
      {"refuse-after=x", std::nullopt, 0},
      {"refuse-after=-1", std::nullopt, 0},
      {"Accept", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    standin::Options options;
    // parseMode returns an error or nothing, so the absence of an error has to coincide with the
    // presence of an expected mode.
    const auto error = standin::parseMode(c.text, options);
    EXPECT_EQ(!error, c.mode.has_value()) << error.value_or("");
    if (c.mode) {
      EXPECT_EQ(options.mode, *c.mode);
      EXPECT_EQ(options.count, c.count);
    }
  }
  standin::Options outside;
  // An address outside loopback must stop the constructor with an exception instead of opening a
  // port there.
  outside.host = "192.0.2.1";
  EXPECT_THROW(PrinterStandin{outside}, std::runtime_error);
}

// The program end-to-end tests start: its output lines, recorded files and
// ways to stop.
// Once it refuses, no other program may take its port and answer in its place.
TEST(PrinterStandinTest, ARefusingStandinKeepsItsPort) {
  Options options;
  options.mode = Mode::RefuseAfter;
  // With a count of 0 the refusal starts at the first connection, so none has to be made
  // beforehand.
  options.count = 0;
  PrinterStandin printer(options);
  const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(other, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(printer.port());
  const int bound = ::bind(other, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(other);
  EXPECT_NE(bound, 0) << "port " << printer.port() << " was free for another program";
  // Holding the port is only half of the rule: a connection to it must fail as well.
  const auto test = print::testConnection(system::systemNetwork(), "127.0.0.1", printer.port());
  EXPECT_FALSE(test.connected) << test.message;
}

// Starts the real program twice and talks to it over two pipes, reading its lines in the order it
// prints them: ports, closed connection, job outcome, answers to settings.
TEST(PrinterStandinTest, ProgramPrintsPortAndRecordsConnections) {
  namespace fs = std::filesystem;
  // Three steps up from the test binary: /b/tools/x/test leads to /b, and the program is looked
  // for as /b/printer-standin.
  const fs::path program =
      fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path() / "printer-standin";
  if (!fs::exists(program)) GTEST_SKIP() << "no " << program;
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable string and is
  // copied to a path only afterwards.
  std::string pattern = (fs::temp_directory_path() / "lindra-standin-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path records = pattern;

  // The first pass ends the program by closing its stdin, the second by SIGTERM.
  for (const bool bySignal : {false, true}) {
    int input[2], output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child only rewires its descriptors and calls exec. If exec fails, _exit leaves without
    // running the test process's exit handlers or flushing its copied buffers.
    if (child == 0) {
      ::dup2(input[0], STDIN_FILENO);
      ::dup2(output[1], STDOUT_FILENO);
      ::close(input[1]);
      ::close(output[0]);
      ::execl(program.c_str(), program.c_str(), "--record-dir", records.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    // The parent has closed its copy of the write end, so if the child dies the reads below meet
    // end of file instead of blocking forever.
    FILE* lines = ::fdopen(output[0], "r");
    std::uint16_t snmpPort = 0, port = 0;
    ASSERT_EQ(std::fscanf(lines, "SNMP %" SCNu16, &snmpPort), 1);
    EXPECT_NE(snmpPort, 0);
    // The leading space in this and the later formats skips the newline left by the previous read.
    ASSERT_EQ(std::fscanf(lines, " PORT %" SCNu16, &port), 1);
    const std::vector<std::uint8_t> stream = {'h', 'e', 'l', 'l', 'o'};
    ASSERT_TRUE(std::holds_alternative<print::PrintResult>(
        print::sendToPrinter(system::systemNetwork(), "127.0.0.1", port, stream)));
    unsigned index = 0, bytes = 0;
    ASSERT_EQ(std::fscanf(lines, " CLOSED %u %u", &index, &bytes), 2);
    // Connections are numbered from 1, and the same number appears in the JOB line and in the
    // record's file name.
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(bytes, 5u);
    char job[128] = {};
    // At most 127 characters are read, which leaves room for the terminating null in the 128-byte
    // array.
    ASSERT_EQ(std::fscanf(lines, " %127[^\n]", job), 1);
    EXPECT_STREQ(job, "JOB 1 not printed: no print information in the job");
    // The virtual printer's state is set line by line on stdin.
    const std::string setting = "cover=open\nroll=63\n";
    // Both settings go out in one write, yet each line must get its own answer, in order.
    ASSERT_EQ(::write(input[1], setting.data(), setting.size()), static_cast<ssize_t>(setting.size()));
    char answer[128] = {};
    ASSERT_EQ(std::fscanf(lines, " %127[^\n]", answer), 1);
    EXPECT_STREQ(answer, "OK cover=open");
    ASSERT_EQ(std::fscanf(lines, " %127[^\n]", answer), 1);
    EXPECT_STREQ(answer, "ERROR bad value for roll: 63");
    std::ifstream recorded(records / "conn-1.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(recorded), {}), "hello");

    // Sent while stdin is still open, so the signal comes before the end of input.
    if (bySignal) ::kill(child, SIGTERM);
    ::close(input[1]);  // end of stdin
    int status = 0;
    ::waitpid(child, &status, 0);
    // A process killed by an unhandled SIGTERM does not count as exited, so the second pass also
    // proves that the signal is caught.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::fclose(lines);
    // The next child numbers from 1 again; without this, its check could read the file of the
    // first pass.
    fs::remove(records / "conn-1.bin");
  }
  fs::remove_all(records);
}

}  // namespace
}  // namespace lindra::standin
