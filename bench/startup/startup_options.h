#pragma once
// startup-bench's command line:
//   startup-bench [--rounds N] [--only cold|warm] [--frames DIR] [--place PATH=FILE]...
//                 NAME=COMMAND [NAME=COMMAND...]
// Options and programs may come in any order. See bench/README.md.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "program_runs.h"

namespace lindra::bench {

struct StartupOptions {
  int rounds = 10;
  std::vector<std::string> modes = {"cold", "warm"};
  std::optional<std::filesystem::path> frames;  // where the finished (and failed) screens go
  std::vector<PlacedFile> placed;
  std::vector<Program> programs;  // as named; the last is the reference of the ratios
};

// The arguments after the program's own name; a bad one fails with a one-line message.
StartupOptions parseStartupOptions(const std::vector<std::string>& args);

}  // namespace lindra::bench
