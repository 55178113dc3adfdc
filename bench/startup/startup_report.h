#pragma once
// startup-bench's table: min, median and max a program and mode, the runs that failed, and the
// ratios to the reference (the last program): of the medians, and the median of the round ratios.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lindra::bench {

// One time a round (ms); nothing for a run that failed.
using RoundTimes = std::vector<std::optional<double>>;

struct StartupFigures {
  int rounds = 0;
  std::string loadBefore, loadAfter;
  std::vector<std::string> modes;
  std::vector<std::string> programs;        // as named; the last is the reference
  std::map<std::string, RoundTimes> times;  // key: figureKey(mode, program)
};

std::string figureKey(const std::string& mode, const std::string& program);

void printStartupReport(std::FILE* out, const StartupFigures& figures);

}  // namespace lindra::bench
