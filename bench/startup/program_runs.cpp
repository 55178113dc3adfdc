/*
 * Turns command-line specs into programs and files to place, prepares the directories of a run,
 * and starts and ends the program there. A program passes from parseProgram, optionally through
 * runFromCopy, to RunningProgram, which forks it into a process group of its own with a fixed
 * environment. makeRunDirs must have made the directories before that, since the child changes
 * into work and exits if it can't. Setup errors in the calling process go through fail, while the
 * child reports its own by exit status.
 */
#include "program_runs.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bench_basics.h"

namespace lindra::bench {

RunsDirectory::RunsDirectory(const std::string& name) {
  std::string pattern = "/tmp/" + name + "-XXXXXX";
  // mkdtemp replaces the X's in the buffer itself, so pattern holds the real path only after this
  // call.
  if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp failed");
  path_ = pattern;
}

RunsDirectory::~RunsDirectory() {
  std::error_code ignored;
  // The error_code overload reports a failed removal there instead of throwing out of the
  // destructor.
  fs::remove_all(path_, ignored);
}

Program parseProgram(const std::string& spec) {
  const auto equals = spec.find('=');
  // The first '=' splits, so "a=env X=1 prog" gives the name "a" and the words "env", "X=1" and
  // "prog". Quotes have no special meaning.
  if (equals == std::string::npos || equals == 0) fail("expected NAME=COMMAND, got " + spec);
  Program program;
  program.name = spec.substr(0, equals);
  std::istringstream words(spec.substr(equals + 1));
  for (std::string word; words >> word;) program.argv.push_back(word);
  if (program.argv.empty()) fail("no command for " + program.name);
  return program;
}

void runFromCopy(Program& program, const fs::path& base) {
  const fs::path bin = base / ("bin-" + program.name);
  fs::create_directories(bin);
  const fs::path copy = bin / fs::path(program.argv[0]).filename();
  fs::copy_file(program.argv[0], copy, fs::copy_options::overwrite_existing);
  program.argv[0] = copy.string();
}

PlacedFile parsePlacedFile(const std::string& spec) {
  const auto equals = spec.find('=');
  // Normalising first exposes hidden climbs: "config/../../x" becomes "../x" and is refused below.
  const fs::path inside = fs::path(spec.substr(0, equals)).lexically_normal();
  // has_filename() first: an empty path has no first part to look at.
  if (equals == std::string::npos || inside.is_absolute() || !inside.has_filename() ||
      *inside.begin() == ".." || inside == ".")
    fail("--place takes PATH=FILE with PATH inside the run's directories, not " + spec);
  const fs::path file = spec.substr(equals + 1);
  if (!fs::is_regular_file(file)) fail("--place: no such file " + file.string());
  return {inside, fs::absolute(file)};
}

void makeRunDirs(const fs::path& root, const std::vector<PlacedFile>& placed) {
  for (const char* leaf : {"home", "config", "data", "cache", "work", "runtime"})
    fs::create_directories(root / leaf);
  fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  for (const auto& [inside, file] : placed) {
    fs::create_directories((root / inside).parent_path());
    // When two entries name the same path, the later one wins.
    fs::copy_file(file, root / inside, fs::copy_options::overwrite_existing);
  }
}

std::string tail(const fs::path& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  return s.size() > 600 ? s.substr(s.size() - 600) : s;
}

RunningProgram::RunningProgram(const Program& program, const fs::path& dirs, const std::string& display) {
  // The child writes its clock here just before exec.
  void* shared = mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  // The mapping is shared, so the child's write after fork reaches the parent, whose mapping
  // outlives the child's exec.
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
  // These pointers refer into env's strings, so env must stay unchanged until execve.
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
    // execve does not search PATH, and a relative argv[0] would be resolved from work after the
    // chdir.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever runs first and stop() can signal
  // it.
  setpgid(pid_, pid_);
}

RunningProgram::~RunningProgram() {
  stop();
  munmap(launchedAt_, sizeof(double));
}

bool RunningProgram::exited() {
  if (pid_ < 0) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // A child can be waited for only once; this tells stop() not to wait again.
    reaped_ = true;
    return true;
  }
  return false;
}

void RunningProgram::stop() {
  // pid_ is -1 after a completed stop, so the destructor may follow an explicit call.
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
  // Group members can outlive the leader. They get until about 7 s after SIGTERM (5000 + 2000 ms)
  // before this kills the rest.
  kill(-pid_, SIGKILL);
  pid_ = -1;
}

}  // namespace lindra::bench
