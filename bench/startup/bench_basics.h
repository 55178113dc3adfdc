#pragma once
// What every screen benchmark needs around its runs: its main, the clock, failing with a message,
// the stop that Ctrl-C asks for, number options, and the figures' median and load average.
#include <csignal>
#include <string>
#include <vector>

namespace lindra::bench {

// A benchmark's main: runs `run` with the arguments after the program's name, SIGINT and SIGTERM
// stopping the runs (which closes what they started); a failure is one line "NAME: message" on
// stderr and exit status 1.
int benchMain(const char* name, int argc, char** argv, int (*run)(const std::vector<std::string>& args));

// Milliseconds on CLOCK_MONOTONIC.
double nowMs();

[[noreturn]] void fail(const std::string& message);

// Set by SIGINT and SIGTERM: the runs stop and everything they started is closed.
void requestStop(int signal);
void failIfStopped();

// The value of a number option such as --pace: a number not below zero, else a failure that
// names the option.
double numberArg(const char* text, const std::string& option);

// The value of a count option such as --rounds: a number as above, taken as at least `least`.
int countArg(const char* text, const std::string& option, int least);

double median(std::vector<double> values);

// /proc/loadavg's three averages, as "1.00 0.50 0.25".
std::string loadAverage();

}  // namespace lindra::bench
