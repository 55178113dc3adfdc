// One autosave as the host takes it: a save_config call carrying a settings
// file with 10 MB of batch rows, handed to runApplication's command handler
// as the window would, timed from the call to its answer (the new file is in
// place). The file already holds text of the same size, as it does after
// the first save. It lives in a throwaway development tree, with the working
// directory a few levels below the tree's root.
//
// Uses nothing but runApplication and the platform interface, so the same
// source also builds against an older host: see bench/README.md for running
// two builds interleaved.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "app.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using lindra::CommandResult;
using namespace lindra::platform;

// Settings text with `bytes` of batch rows ("Bin 1\nBin 2\n..." as the file
// writes them, with the line breaks escaped).
std::string settingsText(std::size_t bytes) {
  std::string text = "printerIp=127.0.0.1\nprinterPort=9100\nbatchTopRows=";
  for (int n = 1; text.size() < bytes; ++n) text += "Bin " + std::to_string(n) + "\\n";
  text += "\nbatchBottomRows=\n";
  return text;
}

// The same text as the JSON string the bridge sends (only its backslashes and
// line breaks need escaping).
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

// Stands in for the window system: while "running" it sends the saves.
class AutosavePlatform : public Platform {
 public:
  AutosavePlatform(benchmark::State& state, std::string args) : state_(state), args_(std::move(args)) {}

  InstanceClaim claimInstance(const fs::path&) override {
    return InstanceClaim{InstanceClaim::Outcome::first, {}};
  }
  std::optional<std::string> start(const Services& services) override {
    services_ = services;
    return std::nullopt;
  }
  std::optional<std::string> openWindow(const WindowSpec&) override { return std::nullopt; }
  void run() override {
    CommandCall call;
    call.documentUri = "lindra://app/index.html";
    call.command = "save_config";
    call.body = "\"save_config\"\n" + args_;
    call.argsOffset = call.body.size() - args_.size();
    for (auto _ : state_) {
      std::promise<CommandResult> answer;
      services_.handleCall(call, [&answer](CommandResult result) { answer.set_value(std::move(result)); });
      const CommandResult result = answer.get_future().get();
      if (!result.ok) {
        state_.SkipWithError(result.json.c_str());
        break;
      }
    }
  }

 private:
  benchmark::State& state_;
  std::string args_;
  Services services_;
};

void BM_Autosave(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "lindra-autosave-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("could not make a temporary directory");
    return;
  }
  const fs::path tree = pattern;
  std::ofstream(tree / "package.json") << "{}";
  fs::create_directories(tree / "host" / "print" / "testing");
  const std::string text = settingsText(static_cast<std::size_t>(state.range(0)));
  std::ofstream(tree / "config.properties", std::ios::binary) << text;
  const fs::path saved = fs::current_path();
  fs::current_path(tree / "host" / "print" / "testing");

  AutosavePlatform platform(state, "{\"contents\":" + jsonString(text) + "}");
  lindra::runApplication(platform, lindra::LaunchOptions{});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));

  fs::current_path(saved);
  fs::remove_all(tree);
}
BENCHMARK(BM_Autosave)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
