/*
 * Finds a label on the screen by its pure black pixels and decides when it has stopped changing.
 * waitForStillLabel grabs full frames, boxes the ink, cuts that box out and compares it with the
 * picture it kept. Full frames are stored row by row, kScreenWidth pixels to a row, and the
 * offsets here rely on that. inkArea fails on a frame without ink, so hasInk has to be asked
 * first.
 */
#include "frame_match.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "bench_basics.h"

namespace lindra::bench {

namespace {
// The same frame drawn twice can differ by a few levels where layers are blended
// (GL compositing); a label not yet drawn, or drawn from other settings, differs by far more.
constexpr int kTolerance = 40;
}  // namespace

bool hasInk(const Pixels& screen) { return std::find(screen.begin(), screen.end(), 0u) != screen.end(); }

Region inkArea(const Pixels& screen) {
  // Starting values beyond the opposite edges let the first black pixel set all four; right still
  // at -1 afterwards means there was none.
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
  // right and bottom are inclusive, hence the + 1. Ink from x = 100 to 299 gives a left edge of
  // 104 and a width of 199 + 1 - 8 = 192.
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

// Compares each colour channel by itself: a difference of 40 still matches, 41 does not. Only the
// pixel counts are compared, not the shapes, so callers have to make sure that both pictures come
// from the same region.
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

void writePpm(const std::filesystem::path& path, const Pixels& screen) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kScreenWidth << " " << kScreenHeight << "\n255\n";
  for (std::uint32_t p : screen) {
    const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
    out.write(rgb, 3);
  }
}

Pixels waitForStillLabel(Screen& screen, RunningProgram& run, const std::string& name,
                         const std::filesystem::path& dirs, const StillLabelWait& wait) {
  const double start = nowMs();
  double stillSince = start;
  bool haveArea = false;
  Region area;
  Pixels label;
  for (;;) {
    failIfStopped();
    if (nowMs() - start > wait.timeoutMs)
      fail(name + " never showed a still label; its output:\n" + tail(dirs / "output.log"));
    if (run.exited()) fail(name + " ended at start; its output:\n" + tail(dirs / "output.log"));
    // The wait is bounded by pollMs, so the stop, timeout and exit checks above keep running even
    // when nothing is drawn.
    screen.waitForDamage(wait.pollMs);
    Pixels frame = screen.grab({});
    if (!hasInk(frame)) {
      // A frame without ink discards the earlier area, so a label that vanishes and returns starts
      // its still time afresh.
      haveArea = false;
      continue;
    }
    const Region now = inkArea(frame);
    Pixels part = cut(frame, now);
    // The comparison is with the picture from the start of the still period, not with the previous
    // frame, so a slow fade adds up until it exceeds the tolerance and restarts the clock.
    if (haveArea && area == now && samePicture(part, label)) {
      if (nowMs() - stillSince >= wait.stillForMs) return frame;
      continue;
    }
    area = now;
    haveArea = true;
    label = std::move(part);
    stillSince = nowMs();
  }
}

}  // namespace lindra::bench
