// Host side of print_label for the default label, from the JSON text of the
// command arguments to the finished QL stream, without the network. Reports
// the allocations of one whole run as counters.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "json/json_read.h"
#include "print/media_geometry.h"
#include "print/raster_job.h"
#include "print/request_check.h"
#include "print/request_reader.h"

namespace {

// Constant-initialised, so both counters are ready before any static initialiser allocates.
// Relaxed increments are enough because just the totals matter, not their order against other
// memory.
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> allocatedBytes{0};

}  // namespace

// Replaces the global allocator for the whole benchmark program. The default operator new[]
// forwards here, so arrays are counted too, while direct malloc calls and over-aligned allocations
// are not. Memory comes from malloc, so the two deletes below have to hand it to free.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  allocatedBytes.fetch_add(size, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken for a failed allocation here, so a zero-size
  // request asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace lindra;

// {"request":{...}} as the interface sends it: the whole settings record as
// config and a 720 × 300 RGBA label drawn in black on white.
std::string defaultArgumentsText() {
  constexpr int kWidth = 720;
  constexpr int kHeight = 300;
  auto dark = [](int x, int y) {
    // A ring 6 pixels thick: the outer box starts at 8 and the inner one at 14, so x = 13 is dark
    // and x = 14 is not.
    const bool frame =
        (x >= 8 && x < 712 && y >= 8 && y < 292) && !(x >= 14 && x < 706 && y >= 14 && y < 286);
    const bool divider = y >= 150 && y < 158 && x >= 30 && x < 450;
    // Cells of 10 × 10 pixels, a diagonal third of them dark: at y = 40, x = 480 gives 48 + 4 =
    // 52, which leaves 1 and stays white, while x = 500 gives 54 and is dark.
    const bool qr = x >= 480 && x < 690 && y >= 40 && y < 250 && ((x / 10 + y / 10) % 3 == 0);
    const bool text = y >= 60 && y < 120 && x >= 30 && x < 440 && (x / 6) % 4 != 0 && (y / 5) % 3 != 0;
    return frame || divider || qr || text;
  };
  std::string text =
      R"({"request":{"config":{"printerIp":"127.0.0.1","printerPort":9100,"designWidthInches":2.4,)"
      R"("designHeightInches":1,"dpi":300,"media":"CONTINUOUS_62_BLACK_RED","autoCut":true,)"
      R"("continuousFeedMarginDots":35,"topPrefix":"","topText":{"text":"SHELF A-12","fontSizePt":14,)"
      R"("bold":true},"bottomPrefix":"BIN-","bottomText":{"text":"004217","fontSizePt":12,"bold":false},)"
      R"("divider":{"visible":true,"thicknessDots":8},"qr":{"enabled":true,"sizeDots":210},)"
      R"("batchTopRows":"","batchBottomRows":"","batchIndex":0},"imageData":[)";
  // A white pixel is the longest at 16 characters, so 720 × 300 × 16 = 3,456,000 covers the image,
  // and the extra 1024 covers the settings and the tail. The appends below then never reallocate.
  text.reserve(kWidth * kHeight * 16 + 1024);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      text += dark(x, y) ? "0,0,0,255," : "255,255,255,255,";
    }
  }
  // Each pixel ends in a comma, so the one after the last pixel is overwritten to close the array.
  text.back() = ']';
  text += R"(,"width":720,"height":300}})";
  return text;
}

// Built on the first call and kept until exit, so the benchmarks here share one text and do not
// time its making.
const std::string& argumentsText() {
  static const std::string text = defaultArgumentsText();
  return text;
}

// Reads the request from the arguments text in one pass, as the dispatcher does.
print::PrintRequest readArguments(const std::string& text) {
  print::PrintRequest request;
  json::Fields<1> fields;
  const json::Outcome outcome = json::readObjectText(text, [&](json::ondemand::object& object) {
    return json::Outcome::notJson(json::readFields(
        object, std::array<std::string_view, 1>{"request"}, fields,
        [&](std::size_t, json::Value value) { return print::readPrintRequest(value, request); }));
  });
  // Stops the program when the text is malformed, "request" is absent or its reader gave a reason,
  // so that no figure comes from a request read halfway.
  if (outcome.error || outcome.reason || !fields.present[0] || fields.reasons[0]) std::abort();
  return request;
}

// What the bridge does for print_label, minus sending.
print::RasterJob hostSide(const std::string& text) {
  const print::PrintRequest request = readArguments(text);
  // The geometry follows from the config alone, and both the check and the raster job need it, so
  // it is chosen first.
  const print::MediaGeometry geometry = print::selectMediaGeometry(request.config);
  if (print::checkPrintRequest(request, geometry)) std::abort();
  return print::buildRasterJob(request, geometry);
}

template <typename Run>
void measureHostSide(benchmark::State& state, Run run) {
  const std::string& text = argumentsText();
  benchmark::DoNotOptimize(run(text));  // buffers grown once, as between bridge calls
  std::size_t streamBytes = 0;
  for (auto _ : state) {
    // The job is destroyed at the end of each pass, so releasing it is part of the measured time.
    print::RasterJob job = run(text);
    streamBytes = job.size();
    benchmark::DoNotOptimize(job.data());
  }
  const std::size_t before = allocations.load();
  const std::size_t bytesBefore = allocatedBytes.load();
  benchmark::DoNotOptimize(run(text));
  state.counters["json_bytes"] = static_cast<double>(text.size());
  state.counters["stream_bytes"] = static_cast<double>(streamBytes);
  state.counters["allocs_per_run"] = static_cast<double>(allocations.load() - before);
  state.counters["alloc_bytes_per_run"] = static_cast<double>(allocatedBytes.load() - bytesBefore);
}

void BM_PrintLabelHostSide(benchmark::State& state) {
  measureHostSide(state, [](const std::string& text) { return hostSide(text); });
}
// Each of the five repetitions is reported as well as their aggregates, which shows the spread
// between them.
BENCHMARK(BM_PrintLabelHostSide)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);

void BM_ReadArguments(benchmark::State& state) {
  const std::string& text = argumentsText();
  for (auto _ : state) {
    // A new request on each pass, so filling its image from nothing and releasing it are both
    // timed.
    print::PrintRequest request = readArguments(text);
    benchmark::DoNotOptimize(request.imageData.data());
  }
}
BENCHMARK(BM_ReadArguments)->Unit(benchmark::kMillisecond);

void BM_BuildRasterJob(benchmark::State& state) {
  // Reading and choosing the geometry happen once, before the loop, which leaves just the raster
  // work in the figure.
  const print::PrintRequest request = readArguments(argumentsText());
  const print::MediaGeometry geometry = print::selectMediaGeometry(request.config);
  for (auto _ : state) {
    print::RasterJob job = print::buildRasterJob(request, geometry);
    benchmark::DoNotOptimize(job.data());
  }
}
BENCHMARK(BM_BuildRasterJob)->Unit(benchmark::kMillisecond);

// The longest label accepted: 1 m of 62 mm tape, 11811 lines of a 720-wide image.
void BM_BuildRasterJobLongestLabel(benchmark::State& state) {
  print::PrintRequest request;
  request.config.media = "CONTINUOUS_62_BLACK_RED";
  request.config.dpi = 300;
  // 39.37 inches × 300 dpi = 11811 lines, matching the image height set below.
  request.config.designHeightInches = 39.37;
  request.width = 720;
  request.height = 11811;
  request.imageData.assign(request.width * request.height * 4, 255);
  // Blackens every seventh pixel and leaves its alpha at 255. As 720 = 7 × 102 + 6, the black
  // columns move one to the right on each row: 0, 7, 14 on the first, then 1, 8, 15.
  for (std::size_t i = 0; i < request.imageData.size(); i += 4 * 7) {
    request.imageData[i] = request.imageData[i + 1] = request.imageData[i + 2] = 0;
  }
  const print::MediaGeometry geometry = print::selectMediaGeometry(request.config);
  // A refused request would make the timing meaningless, so the size set above has to pass the
  // same check as a real label.
  if (print::checkPrintRequest(request, geometry)) std::abort();
  for (auto _ : state) {
    print::RasterJob job = print::buildRasterJob(request, geometry);
    benchmark::DoNotOptimize(job.data());
    state.counters["stream_bytes"] = static_cast<double>(job.size());
  }
}
BENCHMARK(BM_BuildRasterJobLongestLabel)->Unit(benchmark::kMillisecond);

}  // namespace
