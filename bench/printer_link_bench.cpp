// The printer link over loopback against the stand-in: a connection test, the
// default label's stream (56243 bytes) and a large one, and a whole
// print_label call through the dispatcher (JSON text in, stream sent).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "commands/dispatch.h"
#include "print/printer_link.h"
#include "printer_standin.h"

namespace {

using namespace lindra;

standin::PrinterStandin& printer() {
  static standin::PrinterStandin instance([] {
    standin::Options options;
    options.keepBytes = false;
    return options;
  }());
  return instance;
}

void BM_TestConnection(benchmark::State& state) {
  const std::uint16_t port = printer().port();
  for (auto _ : state) {
    const print::ConnectionTest result = print::testConnection(system::systemNetwork(), "127.0.0.1", port);
    if (!result.connected) state.SkipWithError(result.message.c_str());
  }
}
BENCHMARK(BM_TestConnection)->Unit(benchmark::kMicrosecond);

void BM_SendStream(benchmark::State& state) {
  const std::uint16_t port = printer().port();
  // Made before the loop, so filling the buffer is not timed. The sizes come from the registration
  // below; 5 << 20 is 5,242,880 bytes.
  const std::vector<std::uint8_t> stream(static_cast<std::size_t>(state.range(0)), 0x5a);
  for (auto _ : state) {
    // The answer is a variant in which a string means failure and carries its message.
    auto answer = print::sendToPrinter(system::systemNetwork(), "127.0.0.1", port, stream);
    if (std::holds_alternative<std::string>(answer))
      state.SkipWithError(std::get<std::string>(answer).c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SendStream)->Arg(56243)->Arg(5 << 20)->Unit(benchmark::kMicrosecond);

// {"request":{...}} for a 720 × 300 label, as the interface sends it.
std::string printArguments(std::uint16_t port) {
  constexpr int kWidth = 720;
  constexpr int kHeight = 300;
  std::string text = R"({"request":{"config":{"printerIp":"127.0.0.1","printerPort":)" +
                     std::to_string(port) +
                     R"(,"designHeightInches":1,"dpi":300,"media":"CONTINUOUS_62_BLACK_RED","autoCut":true,)"
                     R"("continuousFeedMarginDots":35},"imageData":[)";
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Cells of 12 × 12 pixels in diagonal bands, a third of them black: in the top row x = 0 to
      // 11 is black, 12 to 35 white, and 36 black again.
      text += ((x / 12 + y / 12) % 3 == 0) ? "0,0,0,255," : "255,255,255,255,";
    }
  }
  // Drops the comma after the last pixel, since JSON allows none before the closing bracket.
  text.pop_back();
  text += R"(],"width":720,"height":300}})";
  return text;
}

// The argument text is built once outside the loop, so each pass covers parsing, rasterising and
// sending but not composing the JSON.
void BM_DispatchPrintLabel(benchmark::State& state) {
  const std::string args = printArguments(printer().port());
  for (auto _ : state) {
    CommandResult result = answerCommandCall("print_label", args, AppContext{});
    if (!result.ok) state.SkipWithError(result.json.c_str());
  }
  state.counters["argsBytes"] = static_cast<double>(args.size());
}
BENCHMARK(BM_DispatchPrintLabel)->Unit(benchmark::kMillisecond);

// The dispatcher's refusal path: parse and read, no body.
void BM_DispatchRefusal(benchmark::State& state) {
  // 70000 is above 65535, the highest TCP port, so the call is turned down for its value although
  // its JSON is well formed.
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        answerCommandCall("test_connection", R"({"ip":"127.0.0.1","port":70000})", AppContext{}));
  }
}
BENCHMARK(BM_DispatchRefusal);

}  // namespace
