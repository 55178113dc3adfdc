// Keystroke -> screen in the real program: real X key events (XTest, as xdotool sends them) into
// the real window on a private Xvfb, timed from the key event to the first screen frame whose
// preview area shows it, for several programs in the same run, interleaved. Two figures a
// program: ms a key at a steady pace (each key waits for the one before to show), and ms a key
// for a burst of keys sent 5 ms apart (from the first key to the last change on the screen,
// divided by the keys).
//
// Usage: keystroke-bench [--rounds N] [--keys N] [--pace MS] [--burst N] [--burst-gap MS]
//                        [--frames DIR] [--place PATH=FILE]... NAME[@X,Y...]=COMMAND [...]
// Each X,Y is clicked (window coordinates; the window sits at the screen's corner, as nothing
// manages it) before the keys, in order: to open a section and focus its field. A program named
// "floor-SUFFIX" is the reference of the programs named "ANYTHING-SUFFIX", otherwise the last
// program is. See bench/README.md.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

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
#include "x_screen.h"

namespace lindra::bench {
namespace {

// The label stands still on the screen within 120 s; still: no change for 1 s.
constexpr StillLabelWait kStart{.timeoutMs = 120000, .stillForMs = 1000, .pollMs = 50};
constexpr double kKeyTimeoutMs = 5000;  // a key that shows nothing within this is counted lost
constexpr double kBurstQuietMs = 1500;  // a burst has landed once nothing changed for this long

struct Point {
  int x = 0, y = 0;
};

struct KeyedProgram {
  Program program;
  std::vector<Point> clicks;
};

struct Options {
  int rounds = 5;
  int keys = 20;
  double paceMs = 250;
  int burst = 40;
  double burstGapMs = 5;
  std::optional<fs::path> frames;  // where to write the screen before and after the keys
  std::vector<PlacedFile> placed;
};

void sleepMs(double ms) {
  if (ms > 0) usleep(static_cast<useconds_t>(ms * 1000));
}

// The keyboard and the mouse, through XTest on a connection of its own.
class Input {
 public:
  explicit Input(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (dpy_ == nullptr) fail("cannot open " + display + " for input");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy_, &event, &error, &major, &minor)) fail("the X server has no XTEST");
  }
  ~Input() { XCloseDisplay(dpy_); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Clicks at the point and gives the window there the keyboard focus, as a window manager
  // would on a click.
  void click(Point at) {
    Window root = DefaultRootWindow(dpy_), child = None;
    int x = 0, y = 0;
    XTranslateCoordinates(dpy_, root, root, at.x, at.y, &x, &y, &child);
    if (child != None) XSetInputFocus(dpy_, child, RevertToPointerRoot, CurrentTime);
    XTestFakeMotionEvent(dpy_, -1, at.x, at.y, CurrentTime);
    XSync(dpy_, False);
    usleep(50000);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XSync(dpy_, False);
    usleep(20000);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XSync(dpy_, False);
  }

  void key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(dpy_, symbol);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    XFlush(dpy_);
  }

 private:
  Display* dpy_ = nullptr;
};

// Waits until the area has not changed for `quietMs`; gives the time of its last change (or
// `since` when it did not change), counting a change from `from` (or from the area as it is now).
double lastChange(Screen& screen, const Region& area, double since, double quietMs,
                  std::optional<Pixels> from = std::nullopt) {
  Pixels last = from ? std::move(*from) : screen.grab(area);
  double changedAt = since;
  double quietSince = nowMs();
  while (nowMs() - quietSince < quietMs) {
    failIfStopped();
    screen.waitForDamage(4);
    const double seen = nowMs();
    Pixels now = screen.grab(area);
    if (!samePicture(now, last)) {
      changedAt = seen;
      quietSince = seen;
      last = std::move(now);
    }
  }
  return changedAt;
}

// ms from the key to the first frame whose area differs from `before`; nothing when none came.
std::optional<double> keyToScreen(Screen& screen, Input& input, const Region& area, KeySym symbol) {
  const Pixels before = screen.grab(area);
  screen.waitForDamage(0);  // forget damage from before the key
  const double sent = nowMs();
  input.key(symbol);
  while (nowMs() - sent < kKeyTimeoutMs) {
    failIfStopped();
    screen.waitForDamage(4);
    const double seen = nowMs();
    if (!samePicture(screen.grab(area), before)) return seen - sent;
  }
  return std::nullopt;
}

struct RoundResult {
  std::vector<double> steady;  // ms a key
  int lost = 0;
  double burstPerKey = -1;
};

RoundResult runRound(Screen& screen, Input& input, const KeyedProgram& keyed, const fs::path& dirs,
                     const std::string& display, const Options& options) {
  RunningProgram run(keyed.program, dirs, display);
  const Pixels finished = waitForStillLabel(screen, run, keyed.program.name, dirs, kStart);
  const Region area = inkArea(finished);
  for (const Point& at : keyed.clicks) {
    input.click(at);
    sleepMs(300);
  }
  lastChange(screen, area, nowMs(), 500);
  const auto writeFrame = [&](const char* when) {
    if (!options.frames) return;
    fs::create_directories(*options.frames);
    writePpm(*options.frames / (keyed.program.name + "-" + when + ".ppm"), screen.grab({}));
  };
  writeFrame("before");

  RoundResult result;
  // Steady: a letter, then its removal, so the text stays the same length.
  for (int k = 0; k < options.keys; ++k) {
    const double start = nowMs();
    const auto ms = keyToScreen(screen, input, area, k % 2 == 0 ? XK_x : XK_BackSpace);
    if (ms)
      result.steady.push_back(*ms);
    else
      ++result.lost;
    sleepMs(options.paceMs - (nowMs() - start));
  }
  lastChange(screen, area, nowMs(), 500);

  // Burst: keys sent `burstGapMs` apart; done when the screen has shown the last of them.
  Pixels before = screen.grab(area);
  const double start = nowMs();
  for (int k = 0; k < options.burst; ++k) {
    input.key(XK_x);
    sleepMs(options.burstGapMs);
  }
  const double landed = lastChange(screen, area, start, kBurstQuietMs, std::move(before));
  result.burstPerKey = (landed - start) / options.burst;
  writeFrame("after");
  run.stop();
  return result;
}

KeyedProgram parseKeyedProgram(const std::string& spec) {
  const auto equals = spec.find('=');
  if (equals == std::string::npos) fail("expected NAME[@X,Y...]=COMMAND, got " + spec);
  std::string head = spec.substr(0, equals);
  KeyedProgram keyed;
  for (auto at = head.rfind('@'); at != std::string::npos; at = head.rfind('@')) {
    const std::string point = head.substr(at + 1);
    head = head.substr(0, at);
    int x = 0, y = 0;
    if (std::sscanf(point.c_str(), "%d,%d", &x, &y) != 2) fail("a click is X,Y, not " + point);
    keyed.clicks.insert(keyed.clicks.begin(), Point{x, y});
  }
  keyed.program = parseProgram(head + spec.substr(equals));
  return keyed;
}

// The floor of a program "NAME-SUFFIX" is "floor-SUFFIX"; without one, the last program.
const KeyedProgram& referenceOf(const KeyedProgram& program, const std::vector<KeyedProgram>& all) {
  const std::string& name = program.program.name;
  const auto dash = name.find('-');
  if (dash != std::string::npos) {
    const std::string floor = "floor" + name.substr(dash);
    for (const auto& other : all)
      if (other.program.name == floor) return other;
  }
  return all.back();
}

Options parseOptions(const std::vector<std::string>& args, std::vector<KeyedProgram>& programs) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&]() -> const char* {
      if (i + 1 == args.size()) fail(arg + " needs a value");
      return args[++i].c_str();
    };
    if (arg == "--rounds") {
      options.rounds = countArg(value(), arg, 1);
    } else if (arg == "--keys") {
      options.keys = countArg(value(), arg, 2);
    } else if (arg == "--pace") {
      options.paceMs = numberArg(value(), arg);
    } else if (arg == "--burst") {
      options.burst = countArg(value(), arg, 1);
    } else if (arg == "--burst-gap") {
      options.burstGapMs = numberArg(value(), arg);
    } else if (arg == "--place") {
      options.placed.push_back(parsePlacedFile(value()));
    } else if (arg == "--frames") {
      options.frames = value();
    } else if (arg.rfind("--", 0) == 0) {
      fail("unknown option " + arg);
    } else {
      programs.push_back(parseKeyedProgram(arg));
    }
  }
  if (programs.empty())
    fail(
        "usage: keystroke-bench [--rounds N] [--keys N] [--pace MS] [--burst N] [--burst-gap MS] "
        "[--frames DIR] [--place PATH=FILE]... NAME[@X,Y...]=COMMAND...");
  return options;
}

int run(const std::vector<std::string>& args) {
  std::vector<KeyedProgram> programs;
  const Options options = parseOptions(args, programs);
  const RunsDirectory runs("lindra-keys");
  const fs::path& base = runs.path();
  for (auto& keyed : programs) runFromCopy(keyed.program, base);

  XServer xserver;
  Screen screen(xserver.display());
  Input input(xserver.display());
  const std::string loadBefore = loadAverage();

  std::map<std::string, std::vector<double>> steady, burst;
  std::map<std::string, int> lost;
  int runCount = 0;
  for (int round = 0; round < options.rounds; ++round) {
    std::vector<const KeyedProgram*> order;
    order.reserve(programs.size());
    for (const auto& p : programs) order.push_back(&p);
    if (round % 2 == 1) std::reverse(order.begin(), order.end());
    for (const KeyedProgram* keyed : order) {
      const fs::path dirs = base / ("run-" + std::to_string(runCount++));
      makeRunDirs(dirs, options.placed);
      const RoundResult result = runRound(screen, input, *keyed, dirs, xserver.display(), options);
      fs::remove_all(dirs);
      const std::string& name = keyed->program.name;
      steady[name].insert(steady[name].end(), result.steady.begin(), result.steady.end());
      burst[name].push_back(result.burstPerKey);
      lost[name] += result.lost;
      std::fprintf(stderr, "round %d %-12s steady median %6.1f ms a key (%d lost), burst %6.1f ms a key\n",
                   round + 1, name.c_str(), result.steady.empty() ? -1.0 : median(result.steady), result.lost,
                   result.burstPerKey);
    }
  }

  std::printf(
      "Keystroke -> screen, %d interleaved rounds; steady: %d keys %.0f ms apart; burst: %d keys %.0f ms "
      "apart\n",
      options.rounds, options.keys, options.paceMs, options.burst, options.burstGapMs);
  std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), loadAverage().c_str());
  std::printf("%-14s %10s %10s %6s %10s   %s\n", "program", "steady", "steady/fl", "lost", "burst",
              "burst/fl (ms a key; median; ratio to the floor)");
  for (const auto& keyed : programs) {
    const std::string& name = keyed.program.name;
    const std::string& floor = referenceOf(keyed, programs).program.name;
    const double s = steady[name].empty() ? -1 : median(steady[name]);
    const double b = median(burst[name]);
    const double fs = steady[floor].empty() ? -1 : median(steady[floor]);
    const double fb = median(burst[floor]);
    std::printf("%-14s %10.1f %10.2f %6d %10.1f   %.2f (floor: %s)\n", name.c_str(), s, s / fs, lost[name], b,
                b / fb, floor.c_str());
  }
  return 0;
}

}  // namespace
}  // namespace lindra::bench

int main(int argc, char** argv) {
  return lindra::bench::benchMain("keystroke-bench", argc, argv, lindra::bench::run);
}
