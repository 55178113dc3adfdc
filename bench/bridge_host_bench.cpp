// Host side of one bridge call carrying a label image (864,000 byte values):
// split the wire text, then dispatch, which parses the arguments. The call is
// test_connection to a closed loopback port, so the image is parsed and ignored.
#include <benchmark/benchmark.h>

#include <string>

#include "commands/dispatch.h"
#include "platform/call_wire.h"

namespace {

std::string wireCall(int imageBytes) {
  std::string text = "\"test_connection\"\n{\"ip\":\"127.0.0.1\",\"port\":9,\"imageData\":[";
  for (int i = 0; i < imageBytes; ++i) {
    if (i != 0) text += ',';
    text += std::to_string((i * 37 + (i >> 9)) & 255);
  }
  text += "]}";
  return text;
}

void BM_BridgeHostSide(benchmark::State& state) {
  const std::string text = wireCall(static_cast<int>(state.range(0)));
  const lindra::AppContext app;
  for (auto _ : state) {
    auto call = lindra::platform::splitCall(text);
    auto answer = lindra::answerCommandCall(call->command, call->argsJson, app);
    benchmark::DoNotOptimize(answer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BridgeHostSide)->Arg(864000)->Unit(benchmark::kMillisecond);

}  // namespace
