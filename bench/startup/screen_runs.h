#pragma once
// What the screen benchmarks share: a private Xvfb whose root window they watch (DAMAGE events and
// grabs), the programs they start with their own directories, and the pictures they compare.
// See bench/README.md.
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

namespace lindra::bench {

namespace fs = std::filesystem;

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 800;

inline double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

[[noreturn]] inline void fail(const std::string& message) { throw std::runtime_error(message); }

// Set by SIGINT and SIGTERM: the runs stop and everything they started is closed.
inline volatile std::sig_atomic_t stopRequested = 0;
inline void requestStop(int) { stopRequested = 1; }
inline void failIfStopped() {
  if (stopRequested != 0) fail("stopped");
}

// A fresh directory for one benchmark's runs, removed with everything in it
// when the benchmark ends.
class RunsDirectory {
 public:
  explicit RunsDirectory(const std::string& name) {
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp failed");
    path_ = pattern;
  }
  RunsDirectory(const RunsDirectory&) = delete;
  RunsDirectory& operator=(const RunsDirectory&) = delete;
  ~RunsDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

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
inline std::vector<std::pair<fs::path, fs::path>> placedFiles;

// --place PATH=FILE: FILE is copied to PATH inside every run's directories.
inline void placeFile(const std::string& spec) {
  const auto equals = spec.find('=');
  const fs::path inside = fs::path(spec.substr(0, equals)).lexically_normal();
  if (equals == std::string::npos || inside.is_absolute() || !inside.has_filename() ||
      *inside.begin() == ".." || inside == ".")
    fail("--place takes PATH=FILE with PATH inside the run's directories, not " + spec);
  const fs::path file = spec.substr(equals + 1);
  if (!fs::is_regular_file(file)) fail("--place: no such file " + file.string());
  placedFiles.emplace_back(inside, fs::absolute(file));
}

inline void makeRunDirs(const fs::path& root) {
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

inline Region inkArea(const Pixels& screen) {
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

inline Pixels cut(const Pixels& screen, const Region& r) {
  Pixels part;
  part.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  for (int y = r.y; y < r.y + r.height; ++y) {
    const auto* row = screen.data() + static_cast<std::size_t>(y) * kScreenWidth;
    part.insert(part.end(), row + r.x, row + r.x + r.width);
  }
  return part;
}

inline void writePpm(const fs::path& path, const Pixels& screen) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kScreenWidth << " " << kScreenHeight << "\n255\n";
  for (std::uint32_t p : screen) {
    const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
    out.write(rgb, 3);
  }
}

inline std::string tail(const fs::path& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  return s.size() > 600 ? s.substr(s.size() - 600) : s;
}

// The same frame drawn twice can differ by a few levels where layers are blended
// (GL compositing); a label not yet drawn, or drawn from other settings, differs by far more.
inline constexpr int kTolerance = 40;

inline bool samePicture(const Pixels& a, const Pixels& b) {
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

inline std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline Program parseProgram(const std::string& spec, const fs::path& base) {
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

}  // namespace lindra::bench
