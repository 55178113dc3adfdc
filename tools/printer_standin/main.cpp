// printer-standin: the loopback printer stand-in as a program, for end-to-end
// tests: a virtual QL-820NWB. Prints "SNMP <n>" (its SNMP agent's UDP port)
// and "PORT <n>" once listening, "SNMP REQUEST <k>" for each datagram its
// agent receives, and after each connection "CLOSED <k>
// <bytes>" and "JOB <k> printed" or "JOB <k> not printed: <why>". Each
// "--ql key=value" sets the virtual printer's state (virtual_ql.h), and so
// does each line "key=value" on stdin, answered "OK <line>" or "ERROR <why>";
// runs until stdin ends or SIGTERM/SIGINT arrives.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "printer_standin.h"
#include "snmp_responder.h"
#include "virtual_ql.h"

namespace {

// Carries a signal into the poll loop: onSignal writes to end 1 and waitForStop polls end 0.
int signalPipe[2] = {-1, -1};

// Does nothing but write one byte, because a handler may call only async-signal-safe functions;
// printing or locking here could deadlock.
void onSignal(int) {
  const char wake = 1;
  [[maybe_unused]] auto ignored = ::write(signalPipe[1], &wake, 1);
}

int usage(const char* message) {
  std::fprintf(stderr,
               "printer-standin: %s\nusage: printer-standin --record-dir DIR [--host 127.0.0.1] "
               "[--port 0] [--mode "
               "accept|refuse-after=N|never-accept|stop-reading|close-early=K|slow-reader=B|keep-open] "
               "[--ql key=value]...\n",
               message);
  return 2;
}

std::mutex outputLock;

void say(const std::string& line) {
  std::lock_guard lock(outputLock);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Applies each whole line of stdin to the printer's state.
void applyLines(std::string& pending, lindra::standin::VirtualQl& printer) {
  for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (auto error = printer.apply(line)) {
      say("ERROR " + *error);
    } else {
      say("OK " + line);
    }
  }
}

// Blocks until stdin reaches its end or a stop signal arrives.
void waitForStop(lindra::standin::VirtualQl& printer) {
  std::string pending;
  for (;;) {
    pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    if (::poll(waiting, 2, -1) < 0) continue;  // interrupted by our own signal: look again
    if (waiting[1].revents != 0) return;
    if (waiting[0].revents != 0) {
      char buffer[4096];
      const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) return;
      pending.append(buffer, static_cast<std::size_t>(got));
      applyLines(pending, printer);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  lindra::standin::Options options;
  lindra::standin::VirtualQl printer;
  bool haveDir = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return usage(("missing value after " + std::string(arg)).c_str());
    const std::string_view value = argv[++i];
    if (arg == "--record-dir") {
      options.recordDir = std::string(value);
      haveDir = true;
    } else if (arg == "--host") {
      options.host = std::string(value);
    } else if (arg == "--port") {
      const int port = std::atoi(std::string(value).c_str());
      if (port < 0 || port > 65535) return usage("port out of range");
      options.port = static_cast<std::uint16_t>(port);
    } else if (arg == "--ql") {
      if (auto error = printer.apply(value)) return usage(error->c_str());
    } else if (arg == "--mode") {
      if (auto error = lindra::standin::parseMode(value, options)) return usage(error->c_str());
    } else {
      return usage(("unknown argument " + std::string(arg)).c_str());
    }
  }
  if (!haveDir) return usage("--record-dir is required");

  if (::pipe(signalPipe) != 0) return 1;
  struct sigaction action {};
  action.sa_handler = onSignal;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);

  options.keepBytes = false;  // recorded in files instead
  options.onClosed = [&](const lindra::standin::Recorded& record) {
    const auto job = printer.takeJob(record.bytes);
    say("CLOSED " + std::to_string(record.index) + " " + std::to_string(record.bytes.size()));
    say("JOB " + std::to_string(record.index) + (job.printed ? " printed" : " not printed: " + job.why));
  };
  try {
    std::size_t requests = 0;
    lindra::standin::SnmpResponder agent(printer, options.host, 0,
                                         [&] { say("SNMP REQUEST " + std::to_string(++requests)); });
    say("SNMP " + std::to_string(agent.port()));
    lindra::standin::PrinterStandin standin(options);
    say("PORT " + std::to_string(standin.port()));
    waitForStop(printer);
    standin.stop();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "printer-standin: %s\n", error.what());
    return 1;
  }
  return 0;
}
