/*
 * Gives signals and errors one way out of a benchmark. A signal handler just sets a flag;
 * failIfStopped turns that flag into the exception fail throws, and benchMain catches it once the
 * stack has unwound and destructors have closed what was started. Long loops therefore have to
 * call failIfStopped regularly, or Ctrl-C has no effect on them.
 */
#include "bench_basics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <stdexcept>

namespace lindra::bench {

namespace {
volatile std::sig_atomic_t stopRequested = 0;
}  // namespace

int benchMain(const char* name, int argc, char** argv, int (*run)(const std::vector<std::string>& args)) {
  // A write to a closed pipe or socket then returns an error instead of killing the process before
  // its cleanup.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, requestStop);
  signal(SIGTERM, requestStop);
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
    return 1;
  }
}

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void fail(const std::string& message) { throw std::runtime_error(message); }

void requestStop(int /*signal*/) { stopRequested = 1; }

void failIfStopped() {
  if (stopRequested != 0) fail("stopped");
}

double numberArg(const char* text, const std::string& option) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Refuses text without a number and text with anything after it, such as "5ms".
  if (end == text || *end != '\0' || value < 0) fail(option + " takes a number, not " + text);
  return value;
}

int countArg(const char* text, const std::string& option, int least) {
  // Capped before the conversion, which a larger value would overflow.
  const double value = std::min(numberArg(text, option), 1e9);
  return std::max(least, static_cast<int>(value));
}

// Needs at least one value. An even count averages the middle two: 1, 2, 10, 20 gives 6.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace lindra::bench
