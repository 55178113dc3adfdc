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

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr double kRunTimeoutMs = 60000;        // a timed run
constexpr double kFirstRunTimeoutMs = 180000;  // a first run, which may also fill caches
constexpr double kStillForMs = 1500;           // a finished frame: no change for this long
constexpr double kSettleMs = 1000;             // a timed run goes on this long before it is closed
constexpr int kPollIntervalMs = 4;             // grab this often even without damage events

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// Set by SIGINT and SIGTERM: the runs stop and everything they started is closed.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }
void failIfStopped() {
  if (stopRequested != 0) fail("stopped");
}

struct Region {
  int x = 0, y = 0, width = kScreenWidth, height = kScreenHeight;
};

using Pixels = std::vector<std::uint32_t>;  // 0x00RRGGBB, row by row

// ---- the private X server ----------------------------------------------------

class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) fail("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-wr", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    std::size_t got = 0;
    while (got < sizeof buffer - 1) {
      ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (std::memchr(buffer, '\n', got) != nullptr) break;
    }
    close(fds[0]);
    if (got == 0) fail("Xvfb did not start (is it installed?)");
    display_ = ":" + std::string(buffer, std::strcspn(buffer, "\n"));
  }
  ~XServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class Screen {
 public:
  explicit Screen(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (dpy_ == nullptr) fail("cannot open " + display);
    root_ = DefaultRootWindow(dpy_);
    int error = 0;
    if (!XDamageQueryExtension(dpy_, &damageEvent_, &error)) fail("the X server has no DAMAGE extension");
    damage_ = XDamageCreate(dpy_, root_, XDamageReportNonEmpty);
    XSync(dpy_, False);
  }
  ~Screen() {
    XDamageDestroy(dpy_, damage_);
    XCloseDisplay(dpy_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Pixels grab(const Region& r) {
    XImage* image = XGetImage(dpy_, root_, r.x, r.y, static_cast<unsigned>(r.width),
                              static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (image == nullptr) fail("XGetImage failed");
    Pixels pixels(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    for (int y = 0; y < r.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) *
                                                                                 image->bytes_per_line);
      for (int x = 0; x < r.width; ++x)
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width) +
               static_cast<std::size_t>(x)] = row[x] & 0xffffffu;
    }
    XDestroyImage(image);
    return pixels;
  }

  // Waits up to `timeoutMs` for the screen to change; true when it did.
  bool waitForDamage(int timeoutMs) {
    bool damaged = drainEvents();
    if (damaged) return true;
    pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) > 0) damaged = drainEvents();
    return damaged;
  }

 private:
  bool drainEvents() {
    bool damaged = false;
    while (XPending(dpy_) > 0) {
      XEvent event;
      XNextEvent(dpy_, &event);
      if (event.type == damageEvent_ + XDamageNotify) damaged = true;
    }
    if (damaged) XDamageSubtract(dpy_, damage_, None, None);
    XFlush(dpy_);
    return damaged;
  }

  Display* dpy_ = nullptr;
  Window root_ = 0;
  int damageEvent_ = 0;
  Damage damage_ = 0;
};

// ---- programs and their runs -------------------------------------------------

struct Program {
  std::string name;
  std::vector<std::string> argv;  // argv[0]: the copy that runs
};

// Files every run starts with: a path inside the run's directories, and the file copied there.
std::vector<std::pair<fs::path, fs::path>> placedFiles;

void makeRunDirs(const fs::path& root) {
  for (const char* leaf : {"home", "config", "data", "cache", "work", "runtime"})
    fs::create_directories(root / leaf);
  fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  for (const auto& [inside, file] : placedFiles) {
    fs::create_directories((root / inside).parent_path());
    fs::copy_file(file, root / inside, fs::copy_options::overwrite_existing);
  }
}

class RunningProgram {
 public:
  RunningProgram(const Program& program, const fs::path& dirs, const std::string& display) {
    // The child writes its clock here just before exec.
    void* shared = mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) fail("mmap failed");
    launchedAt_ = static_cast<double*>(shared);
    *launchedAt_ = 0;

    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "DISPLAY=" + display,
        "HOME=" + (dirs / "home").string(),
        "XDG_CONFIG_HOME=" + (dirs / "config").string(),
        "XDG_DATA_HOME=" + (dirs / "data").string(),
        "XDG_CACHE_HOME=" + (dirs / "cache").string(),
        "XDG_RUNTIME_DIR=" + (dirs / "runtime").string(),
        "LANG=C.UTF-8",
        "NO_AT_BRIDGE=1",
    };
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = program.argv;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string work = (dirs / "work").string();
    const std::string log = (dirs / "output.log").string();

    pid_ = fork();
    if (pid_ < 0) fail("fork failed");
    if (pid_ == 0) {
      setpgid(0, 0);
      signal(SIGPIPE, SIG_DFL);  // as a program started from the desktop has it
      if (chdir(work.c_str()) != 0) _exit(126);
      int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(out, 1);
      dup2(out, 2);
      *launchedAt_ = nowMs();
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    setpgid(pid_, pid_);
  }
  ~RunningProgram() {
    stop();
    munmap(launchedAt_, sizeof(double));
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The child's clock just before exec; 0 until the child has run that far (on a busy
  // machine the parent can get here first).
  double launchedAt() const { return *launchedAt_; }
  bool exited() {
    if (pid_ < 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      return true;
    }
    return false;
  }

  // Closes the program and whatever it started in its process group.
  void stop() {
    if (pid_ < 0) return;
    kill(-pid_, SIGTERM);
    const double deadline = nowMs() + 5000;
    while (!reaped_ && nowMs() < deadline) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_)
        reaped_ = true;
      else
        usleep(5000);
    }
    if (!reaped_) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    while (kill(-pid_, 0) == 0 && nowMs() < deadline + 2000) usleep(5000);
    kill(-pid_, SIGKILL);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  double* launchedAt_ = nullptr;
};

// The finished screen of one program in one mode, and the preview area in it.
struct Reference {
  Region area;
  Pixels pixels;
};

Region inkArea(const Pixels& screen) {
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (screen[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] == 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) fail("the finished screen shows no pure black (no label)");
  // The edges of the area blend with what lies around the preview (rounded corners, shadow),
  // which GL compositing draws a little differently from run to run.
  constexpr int kInset = 4;
  if (right - left < 4 * kInset || bottom - top < 4 * kInset)
    fail("the label on the finished screen is too small");
  return {left + kInset, top + kInset, right - left + 1 - 2 * kInset, bottom - top + 1 - 2 * kInset};
}

Pixels cut(const Pixels& screen, const Region& r) {
  Pixels part;
  part.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  for (int y = r.y; y < r.y + r.height; ++y) {
    const auto* row = screen.data() + static_cast<std::size_t>(y) * kScreenWidth;
    part.insert(part.end(), row + r.x, row + r.x + r.width);
  }
  return part;
}

void writePpm(const fs::path& path, const Pixels& screen) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kScreenWidth << " " << kScreenHeight << "\n255\n";
  for (std::uint32_t p : screen) {
    const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
    out.write(rgb, 3);
  }
}

std::string tail(const fs::path& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  return s.size() > 600 ? s.substr(s.size() - 600) : s;
}

// The same frame drawn twice can differ by a few levels where layers are blended
// (GL compositing); a label not yet drawn, or drawn from other settings, differs by far more.
constexpr int kTolerance = 40;

bool samePicture(const Pixels& a, const Pixels& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a[i] >> shift) & 255u) - static_cast<int>((b[i] >> shift) & 255u)) >
          kTolerance)
        return false;
  }
  return true;
}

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

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Program parseProgram(const std::string& spec, const fs::path& base) {
  const auto equals = spec.find('=');
  if (equals == std::string::npos || equals == 0) fail("expected NAME=COMMAND, got " + spec);
  Program program;
  program.name = spec.substr(0, equals);
  std::istringstream words(spec.substr(equals + 1));
  for (std::string word; words >> word;) program.argv.push_back(word);
  if (program.argv.empty()) fail("no command for " + program.name);
  // A copy outside the source tree: Lindra looks for a development tree beside its executable.
  const fs::path bin = base / ("bin-" + program.name);
  fs::create_directories(bin);
  const fs::path copy = bin / fs::path(program.argv[0]).filename();
  fs::copy_file(program.argv[0], copy, fs::copy_options::overwrite_existing);
  program.argv[0] = copy.string();
  return program;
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
      const std::string spec = argv[++i];
      const auto equals = spec.find('=');
      const fs::path inside = fs::path(spec.substr(0, equals)).lexically_normal();
      if (equals == std::string::npos || inside.is_absolute() || !inside.has_filename() ||
          *inside.begin() == ".." || inside == ".")
        fail("--place takes PATH=FILE with PATH inside the run's directories, not " + spec);
      const fs::path file = spec.substr(equals + 1);
      if (!fs::is_regular_file(file)) fail("--place: no such file " + file.string());
      placedFiles.emplace_back(inside, fs::absolute(file));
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

  char pattern[] = "/tmp/lindra-startup-XXXXXX";
  if (mkdtemp(pattern) == nullptr) fail("mkdtemp failed");
  const fs::path base = pattern;
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } cleanup{base};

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
