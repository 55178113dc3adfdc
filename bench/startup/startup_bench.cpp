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
// so a start can be measured with the user's own label. The last program named is the reference of
// the ratios (normally the floor). See bench/README.md.
//
// How it sees the screen: each program runs alone on a private Xvfb with a
// white root window. A first run of each program and mode waits until the
// screen has been still for a while and keeps that finished frame; its pure
// black pixels (the label's ink; the interface draws no pure black) give the
// preview area. A timed run then compares that area with the finished frame
// at every damage event of the root window (and every few milliseconds
// besides) and stops the clock at the first frame that matches.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "screen_runs.h"

namespace {

namespace fs = std::filesystem;
using lindra::bench::cut;
using lindra::bench::fail;
using lindra::bench::failIfStopped;
using lindra::bench::inkArea;
using lindra::bench::kScreenHeight;
using lindra::bench::kScreenWidth;
using lindra::bench::loadAverage;
using lindra::bench::makeRunDirs;
using lindra::bench::median;
using lindra::bench::nowMs;
using lindra::bench::parseProgram;
using lindra::bench::Pixels;
using lindra::bench::placeFile;
using lindra::bench::Program;
using lindra::bench::Reference;
using lindra::bench::Region;
using lindra::bench::requestStop;
using lindra::bench::RunningProgram;
using lindra::bench::RunsDirectory;
using lindra::bench::samePicture;
using lindra::bench::Screen;
using lindra::bench::tail;
using lindra::bench::writePpm;
using lindra::bench::XServer;

constexpr double kRunTimeoutMs = 60000;        // a timed run
constexpr double kFirstRunTimeoutMs = 180000;  // a first run, which may also fill caches
constexpr double kStillForMs = 1500;           // a finished frame: no change for this long
constexpr double kSettleMs = 1000;             // a timed run goes on this long before it is closed
constexpr int kPollIntervalMs = 4;             // grab this often even without damage events

// Starts the program, waits until its label has stood still on the screen for a while, and
// keeps that frame. Before the first paint the window can stay blank for seconds (shader
// compiling), so only a frame with the label's ink counts; what changes elsewhere (a caret)
// does not matter.
Pixels finishedFrame(Screen& screen, const Program& program, const fs::path& dirs,
                     const std::string& display) {
  RunningProgram run(program, dirs, display);
  auto hasInk = [](const Pixels& p) { return std::find(p.begin(), p.end(), 0u) != p.end(); };
  const double start = nowMs();
  double stillSince = start;
  Pixels frame;
  bool haveArea = false;
  Region area;
  Pixels label;
  for (;;) {
    if (nowMs() - start > kFirstRunTimeoutMs)
      fail(program.name + " never showed a still label; its output:\n" + tail(dirs / "output.log"));
    if (run.exited()) fail(program.name + " ended at start; its output:\n" + tail(dirs / "output.log"));
    failIfStopped();
    screen.waitForDamage(100);
    frame = screen.grab({});
    if (!hasInk(frame)) {
      haveArea = false;
      continue;
    }
    const Region now = inkArea(frame);
    Pixels part = cut(frame, now);
    if (haveArea && area.x == now.x && area.y == now.y && area.width == now.width &&
        area.height == now.height && samePicture(part, label)) {
      if (nowMs() - stillSince >= kStillForMs) break;
      continue;
    }
    area = now;
    haveArea = true;
    label = std::move(part);
    stillSince = nowMs();
  }
  // Let the program finish writing what a first run writes (settings, storage, caches).
  usleep(static_cast<useconds_t>(kSettleMs * 1000));
  return frame;
}

// One timed start: exec -> the first frame whose preview area is the finished one. Nothing when
// the program ended or showed no finished preview within the time limit (said on stderr).
std::optional<double> timedStart(Screen& screen, const Program& program, const Reference& ref,
                                 const fs::path& dirs, const std::string& display,
                                 const std::optional<fs::path>& failedFrame) {
  // The window of the run before must be gone from the screen.
  for (const double start = nowMs(); samePicture(screen.grab(ref.area), ref.pixels); usleep(10000))
    if (nowMs() - start > 5000) fail("the screen still shows a preview before " + program.name + " starts");
  const double forkedAt = nowMs();
  RunningProgram run(program, dirs, display);
  for (;;) {
    failIfStopped();
    screen.waitForDamage(kPollIntervalMs);
    const double seen = nowMs();
    if (samePicture(screen.grab(ref.area), ref.pixels)) {
      const double elapsed = seen - run.launchedAt();
      usleep(static_cast<useconds_t>(kSettleMs * 1000));
      return elapsed;
    }
    if (run.exited()) {
      std::fprintf(stderr, "%s ended before its preview showed; output:\n%s\n", program.name.c_str(),
                   tail(dirs / "output.log").c_str());
      return std::nullopt;
    }
    if (seen - forkedAt > kRunTimeoutMs) {
      std::fprintf(stderr, "%s showed no finished preview in %.0f s; output:\n%s\n", program.name.c_str(),
                   kRunTimeoutMs / 1000, tail(dirs / "output.log").c_str());
      if (failedFrame) writePpm(*failedFrame, screen.grab({}));
      return std::nullopt;
    }
  }
}

int run(int argc, char** argv) {
  int rounds = 10;
  std::vector<std::string> modes = {"cold", "warm"};
  std::optional<fs::path> framesDir;
  std::vector<std::string> specs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--only" && i + 1 < argc) {
      modes = {argv[++i]};
    } else if (arg == "--frames" && i + 1 < argc) {
      framesDir = argv[++i];
    } else if (arg == "--place" && i + 1 < argc) {
      placeFile(argv[++i]);
    } else if (arg.rfind("--", 0) == 0) {
      fail("unknown option " + arg);
    } else {
      specs.push_back(arg);
    }
  }
  if (specs.empty())
    fail(
        "usage: startup-bench [--rounds N] [--only cold|warm] [--frames DIR] [--place PATH=FILE]... "
        "NAME=COMMAND...");

  const RunsDirectory runs("lindra-startup");
  const fs::path& base = runs.path();

  std::vector<Program> programs;
  programs.reserve(specs.size());
  for (const auto& spec : specs) programs.push_back(parseProgram(spec, base));

  XServer xserver;
  Screen screen(xserver.display());
  const std::string loadBefore = loadAverage();

  // key: mode + program
  std::map<std::string, Reference> references;
  std::map<std::string, std::vector<std::optional<double>>> times;  // one entry a round
  int coldCount = 0;
  auto coldDirs = [&] {
    fs::path dirs = base / ("cold-" + std::to_string(coldCount++));
    makeRunDirs(dirs);
    return dirs;
  };
  auto warmDirs = [&](const Program& p) { return base / ("warm-" + p.name); };

  for (const auto& mode : modes) {
    for (const auto& program : programs) {
      fs::path dirs = mode == "warm" ? warmDirs(program) : coldDirs();
      makeRunDirs(dirs);
      // A warm start needs what a first run leaves behind; the second run gives its finished frame.
      if (mode == "warm") finishedFrame(screen, program, dirs, xserver.display());
      const Pixels finished = finishedFrame(screen, program, dirs, xserver.display());
      if (framesDir) {
        fs::create_directories(*framesDir);
        writePpm(*framesDir / (program.name + "-" + mode + ".ppm"), finished);
      }
      const Region area = inkArea(finished);
      Reference ref{area, cut(finished, area)};
      if (mode == "cold") fs::remove_all(dirs);
      std::fprintf(stderr, "%s %s: preview area %dx%d at (%d, %d)\n", mode.c_str(), program.name.c_str(),
                   ref.area.width, ref.area.height, ref.area.x, ref.area.y);
      references[mode + " " + program.name] = std::move(ref);
    }
  }

  for (int round = 0; round < rounds; ++round) {
    for (const auto& mode : modes) {
      std::vector<const Program*> order;
      order.reserve(programs.size());
      for (const auto& p : programs) order.push_back(&p);
      if (round % 2 == 1) std::reverse(order.begin(), order.end());
      for (const Program* program : order) {
        const bool cold = mode == "cold";
        const fs::path dirs = cold ? coldDirs() : warmDirs(*program);
        std::optional<fs::path> failedFrame;
        if (framesDir)
          failedFrame =
              *framesDir / (program->name + "-" + mode + "-failed-" + std::to_string(round + 1) + ".ppm");
        const auto ms = timedStart(screen, *program, references[mode + " " + program->name], dirs,
                                   xserver.display(), failedFrame);
        if (cold) fs::remove_all(dirs);
        times[mode + " " + program->name].push_back(ms);
        std::fprintf(stderr, "round %d %s %-10s %7.1f ms\n", round + 1, mode.c_str(), program->name.c_str(),
                     ms.value_or(-1));
      }
    }
  }

  const Program& reference = programs.back();
  std::printf("Start-up, exec -> finished preview on screen, %d interleaved rounds\n", rounds);
  std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), loadAverage().c_str());
  std::printf("%-5s %-12s %8s %8s %8s %7s   %s\n", "mode", "program", "min", "median", "max", "failed",
              ("ratio to " + reference.name + " (of medians; median of round ratios)").c_str());
  for (const auto& mode : modes) {
    const auto& refTimes = times[mode + " " + reference.name];
    std::vector<double> refDone;
    for (const auto& t : refTimes)
      if (t) refDone.push_back(*t);
    for (const auto& program : programs) {
      const auto& t = times[mode + " " + program.name];
      std::vector<double> done, ratios;
      for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t[i]) continue;
        done.push_back(*t[i]);
        if (refTimes[i]) ratios.push_back(*t[i] / *refTimes[i]);
      }
      const auto failed = static_cast<int>(t.size() - done.size());
      if (done.empty() || refDone.empty() || ratios.empty()) {
        std::printf("%-5s %-12s %8s %8s %8s %7d\n", mode.c_str(), program.name.c_str(), "-", "-", "-",
                    failed);
        continue;
      }
      std::printf("%-5s %-12s %8.0f %8.0f %8.0f %7d   %.2f; %.2f\n", mode.c_str(), program.name.c_str(),
                  *std::min_element(done.begin(), done.end()), median(done),
                  *std::max_element(done.begin(), done.end()), failed, median(done) / median(refDone),
                  median(ratios));
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, requestStop);
  signal(SIGTERM, requestStop);
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup-bench: %s\n", error.what());
    return 1;
  }
}
