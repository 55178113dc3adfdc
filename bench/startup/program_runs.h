#pragma once
// The programs a screen benchmark starts and their runs: each run in directories of its own (home,
// XDG directories, working directory) under one temporary directory, with the files --place puts
// there, timed from its own clock just before exec. See bench/README.md.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lindra::bench {

namespace fs = std::filesystem;

// A fresh directory for one benchmark's runs, removed with everything in it when the benchmark
// ends.
class RunsDirectory {
 public:
  explicit RunsDirectory(const std::string& name);
  ~RunsDirectory();
  RunsDirectory(const RunsDirectory&) = delete;
  RunsDirectory& operator=(const RunsDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct Program {
  std::string name;
  std::vector<std::string> argv;  // argv[0]: the executable
};

// NAME=COMMAND, COMMAND split at spaces.
Program parseProgram(const std::string& spec);

// Makes the program run as a copy of its executable under `base`: Lindra looks for a development
// tree beside its executable.
void runFromCopy(Program& program, const fs::path& base);

// A file every run starts with: `inside` the run's directories, a copy of `file`.
struct PlacedFile {
  fs::path inside;  // relative, normalised, never leaving the run's directories
  fs::path file;    // absolute
  bool operator==(const PlacedFile&) const = default;
};

// --place PATH=FILE.
PlacedFile parsePlacedFile(const std::string& spec);

// The directories of one run, with the placed files copied in.
void makeRunDirs(const fs::path& root, const std::vector<PlacedFile>& placed);

// The last part of a run's output.log, for a failure's message.
std::string tail(const fs::path& log);

// One run of a program on `display` with the directories under `dirs`; it writes to
// dirs/output.log. Destroying it closes the program.
class RunningProgram {
 public:
  RunningProgram(const Program& program, const fs::path& dirs, const std::string& display);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The child's clock just before exec; 0 until the child has run that far (on a busy
  // machine the parent can get here first).
  double launchedAt() const { return *launchedAt_; }
  bool exited();

  // Closes the program and whatever it started in its process group.
  void stop();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  double* launchedAt_ = nullptr;
};

}  // namespace lindra::bench
