/*
 * Walks the arguments once, left to right, and judges each by itself, which is why options and
 * NAME=COMMAND words may mix. Bad input leaves through fail, so options that are returned name at
 * least one program.
 */
#include "startup_options.h"

#include "bench_basics.h"

namespace lindra::bench {

StartupOptions parseStartupOptions(const std::vector<std::string>& args) {
  StartupOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i onto the option's value, so the loop does not read that word again as an argument.
    const auto value = [&]() -> const std::string& {
      if (i + 1 == args.size()) fail(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--rounds") {
      options.rounds = countArg(value().c_str(), arg, 1);
    } else if (arg == "--only") {
      const std::string& mode = value();
      if (mode != "cold" && mode != "warm") fail("--only takes cold or warm, not " + mode);
      options.modes = {mode};
    } else if (arg == "--frames") {
      options.frames = value();
    } else if (arg == "--place") {
      // Repeats add up here, while a second --rounds, --only or --frames replaces the first.
      options.placed.push_back(parsePlacedFile(value()));
    } else if (arg.rfind("--", 0) == 0) {
      fail("unknown option " + arg);
    } else {
      options.programs.push_back(parseProgram(arg));
    }
  }
  if (options.programs.empty())
    fail(
        "usage: startup-bench [--rounds N] [--only cold|warm] [--frames DIR] [--place PATH=FILE]... "
        "NAME=COMMAND...");
  return options;
}

}  // namespace lindra::bench
