// Start-up as the user sees it: from the moment just before exec to the first
// screen frame in which the preview shows the finished label, for several
// programs in the same run, interleaved, cold (fresh data directories) and
// warm (the directories of an earlier run).
//
// Usage: startup-bench [--rounds N] [--only cold|warm] [--frames DIR] [--place PATH=FILE]...
//                      NAME=COMMAND [NAME=COMMAND...]
// COMMAND is split at spaces; its first word is the executable, which runs as
// a copy outside the source tree. --place copies FILE to PATH inside every
// run's data directories before the run (e.g. a settings file under config/),
// so a start can be measured with the user's own label. The last program named
// is the reference of the ratios (normally the floor). See bench/README.md.
//
// How it sees the screen: each program runs alone on a private Xvfb with a
// white root window. A first run of each program and mode waits until the
// screen has been still for a while and keeps that finished frame; its pure
// black pixels (the label's ink; the interface draws no pure black) give the
// preview area. A timed run then compares that area with the finished frame
// at every damage event of the root window (and every few milliseconds
// besides) and stops the clock at the first frame that matches.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench_basics.h"
#include "frame_match.h"
#include "program_runs.h"
#include "startup_frames.h"
#include "startup_options.h"
#include "startup_report.h"
#include "x_screen.h"

namespace lindra::bench {
namespace {

// The directories of the runs: a fresh set for every cold run, one set a program for the warm ones.
class RunDirs {
 public:
  RunDirs(const fs::path& base, const std::vector<PlacedFile>& placed) : base_(base), placed_(placed) {}
  fs::path cold() {
    fs::path dirs = base_ / ("cold-" + std::to_string(coldCount_++));
    makeRunDirs(dirs, placed_);
    return dirs;
  }
  fs::path warm(const Program& program) const { return base_ / ("warm-" + program.name); }
  fs::path of(const std::string& mode, const Program& program) {
    return mode == "warm" ? warm(program) : cold();
  }
  // A program's first run in a mode also makes its warm directories, once: later runs keep what
  // the runs before them wrote.
  fs::path first(const std::string& mode, const Program& program) {
    if (mode != "warm") return cold();
    fs::path dirs = warm(program);
    makeRunDirs(dirs, placed_);
    return dirs;
  }

 private:
  fs::path base_;
  const std::vector<PlacedFile>& placed_;
  int coldCount_ = 0;
};

// The finished frame of every program in every mode (key: figureKey).
std::map<std::string, Reference> takeReferences(Screen& screen, const XServer& xserver, RunDirs& runDirs,
                                                const StartupOptions& options) {
  std::map<std::string, Reference> references;
  for (const auto& mode : options.modes) {
    for (const auto& program : options.programs) {
      const fs::path dirs = runDirs.first(mode, program);
      // A warm start needs what a first run leaves behind; the second run gives its finished frame.
      if (mode == "warm") finishedFrame(screen, program, dirs, xserver.display());
      const Pixels finished = finishedFrame(screen, program, dirs, xserver.display());
      if (options.frames) {
        fs::create_directories(*options.frames);
        writePpm(*options.frames / (program.name + "-" + mode + ".ppm"), finished);
      }
      const Region area = inkArea(finished);
      Reference reference{area, cut(finished, area)};
      if (mode == "cold") fs::remove_all(dirs);
      std::fprintf(stderr, "%s %s: preview area %dx%d at (%d, %d)\n", mode.c_str(), program.name.c_str(),
                   area.width, area.height, area.x, area.y);
      references[figureKey(mode, program.name)] = std::move(reference);
    }
  }
  return references;
}

// The timed rounds, interleaved: the programs' order is reversed every other round.
std::map<std::string, RoundTimes> runRounds(Screen& screen, const XServer& xserver, RunDirs& runDirs,
                                            const StartupOptions& options,
                                            const std::map<std::string, Reference>& references) {
  std::map<std::string, RoundTimes> times;
  for (int round = 0; round < options.rounds; ++round) {
    for (const auto& mode : options.modes) {
      std::vector<const Program*> order;
      order.reserve(options.programs.size());
      for (const auto& p : options.programs) order.push_back(&p);
      if (round % 2 == 1) std::reverse(order.begin(), order.end());
      for (const Program* program : order) {
        const fs::path dirs = runDirs.of(mode, *program);
        std::optional<fs::path> failedFrame;
        if (options.frames)
          failedFrame = *options.frames /
                        (program->name + "-" + mode + "-failed-" + std::to_string(round + 1) + ".ppm");
        const auto ms = timedStart(screen, *program, references.at(figureKey(mode, program->name)), dirs,
                                   xserver.display(), failedFrame);
        if (mode == "cold") fs::remove_all(dirs);
        times[figureKey(mode, program->name)].push_back(ms);
        std::fprintf(stderr, "round %d %s %-10s %7.1f ms\n", round + 1, mode.c_str(), program->name.c_str(),
                     ms.value_or(-1));
      }
    }
  }
  return times;
}

int run(const std::vector<std::string>& args) {
  StartupOptions options = parseStartupOptions(args);
  const RunsDirectory runs("lindra-startup");
  for (auto& program : options.programs) runFromCopy(program, runs.path());
  RunDirs runDirs(runs.path(), options.placed);

  XServer xserver;
  Screen screen(xserver.display());
  StartupFigures figures;
  figures.loadBefore = loadAverage();
  const auto references = takeReferences(screen, xserver, runDirs, options);
  figures.times = runRounds(screen, xserver, runDirs, options, references);
  figures.loadAfter = loadAverage();

  figures.rounds = options.rounds;
  figures.modes = options.modes;
  for (const auto& program : options.programs) figures.programs.push_back(program.name);
  printStartupReport(stdout, figures);
  return 0;
}

}  // namespace
}  // namespace lindra::bench

int main(int argc, char** argv) {
  return lindra::bench::benchMain("startup-bench", argc, argv, lindra::bench::run);
}
