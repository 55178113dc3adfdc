// printer-standin: the loopback printer stand-in as a program, for end-to-end
// tests. Prints "PORT <n>" once listening and "CLOSED <k> <bytes>" after each
// connection; runs until stdin ends or SIGTERM/SIGINT arrives.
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

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char wake = 1;
  [[maybe_unused]] auto ignored = ::write(signalPipe[1], &wake, 1);
}

int usage(const char* message) {
  std::fprintf(stderr,
               "printer-standin: %s\nusage: printer-standin --record-dir DIR [--host 127.0.0.1] "
               "[--port 0] [--mode "
               "accept|refuse-after=N|never-accept|stop-reading|close-early=K|slow-reader=B|keep-open]\n",
               message);
  return 2;
}

// Blocks until stdin reaches its end or a stop signal arrives.
void waitForStop() {
  for (;;) {
    pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    if (::poll(waiting, 2, -1) < 0) continue;  // interrupted by our own signal: look again
    if (waiting[1].revents != 0) return;
    if (waiting[0].revents != 0) {
      char buffer[4096];
      const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  lindra::standin::Options options;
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
  std::mutex outputLock;
  options.onClosed = [&](const lindra::standin::Recorded& record) {
    std::lock_guard lock(outputLock);
    std::printf("CLOSED %zu %zu\n", record.index, record.bytes.size());
    std::fflush(stdout);
  };
  try {
    lindra::standin::PrinterStandin standin(options);
    {
      std::lock_guard lock(outputLock);
      std::printf("PORT %u\n", static_cast<unsigned>(standin.port()));
      std::fflush(stdout);
    }
    waitForStop();
    standin.stop();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "printer-standin: %s\n", error.what());
    return 1;
  }
  return 0;
}
