/*
 * Prints one row for each mode and program, with times looked up by figureKey and rounds paired by
 * index with those of the reference. The reference is the last program, so the list of programs
 * must not be empty.
 */
#include "startup_report.h"

#include <algorithm>

#include "bench_basics.h"

namespace lindra::bench {

namespace {
const RoundTimes& timesOf(const StartupFigures& figures, const std::string& mode,
                          const std::string& program) {
  // Static, so that the reference returned for a missing key stays valid. Such a program prints
  // dashes and 0 failed.
  static const RoundTimes none;
  const auto found = figures.times.find(figureKey(mode, program));
  return found == figures.times.end() ? none : found->second;
}
}  // namespace

std::string figureKey(const std::string& mode, const std::string& program) { return mode + " " + program; }

void printStartupReport(std::FILE* out, const StartupFigures& figures) {
  const std::string& reference = figures.programs.back();
  std::fprintf(out, "Start-up, exec -> finished preview on screen, %d interleaved rounds\n", figures.rounds);
  std::fprintf(out, "load average before: %s, after: %s\n", figures.loadBefore.c_str(),
               figures.loadAfter.c_str());
  std::fprintf(out, "%-5s %-12s %8s %8s %8s %7s   %s\n", "mode", "program", "min", "median", "max", "failed",
               ("ratio to " + reference + " (of medians; median of round ratios)").c_str());
  for (const auto& mode : figures.modes) {
    const RoundTimes& refTimes = timesOf(figures, mode, reference);
    // Holds every finished reference run, even from rounds where the other program failed; the
    // ratio of medians uses them all.
    std::vector<double> refDone;
    for (const auto& t : refTimes)
      if (t) refDone.push_back(*t);
    for (const auto& program : figures.programs) {
      const RoundTimes& t = timesOf(figures, mode, program);
      std::vector<double> done, ratios;
      for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t[i]) continue;
        done.push_back(*t[i]);
        // Dividing within a round cancels what slowed both programs alike in that round.
        if (i < refTimes.size() && refTimes[i]) ratios.push_back(*t[i] / *refTimes[i]);
      }
      const auto failed = static_cast<int>(t.size() - done.size());
      // Past this check no list is empty, which matters because min_element and max_element return
      // end() for an empty one. A program with finished runs still gets dashes when none of them
      // shares a round with a finished reference run.
      if (done.empty() || refDone.empty() || ratios.empty()) {
        std::fprintf(out, "%-5s %-12s %8s %8s %8s %7d\n", mode.c_str(), program.c_str(), "-", "-", "-",
                     failed);
        continue;
      }
      std::fprintf(out, "%-5s %-12s %8.0f %8.0f %8.0f %7d   %.2f; %.2f\n", mode.c_str(), program.c_str(),
                   *std::min_element(done.begin(), done.end()), median(done),
                   *std::max_element(done.begin(), done.end()), failed, median(done) / median(refDone),
                   median(ratios));
    }
  }
}

}  // namespace lindra::bench
