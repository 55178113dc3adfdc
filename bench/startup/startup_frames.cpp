#include "startup_frames.h"

#include <unistd.h>

#include <cstdio>

#include "bench_basics.h"

namespace lindra::bench {

namespace {
constexpr double kRunTimeoutMs = 60000;  // a timed run
// A first run may also fill caches.
constexpr StillLabelWait kFirstRun{.timeoutMs = 180000, .stillForMs = 1500, .pollMs = 100};
constexpr double kSettleMs = 1000;  // a run goes on this long before it is closed
constexpr int kPollIntervalMs = 4;  // a timed run grabs this often even without damage events

void settle() { usleep(static_cast<useconds_t>(kSettleMs * 1000)); }
}  // namespace

Pixels finishedFrame(Screen& screen, const Program& program, const std::filesystem::path& dirs,
                     const std::string& display) {
  RunningProgram run(program, dirs, display);
  Pixels frame = waitForStillLabel(screen, run, program.name, dirs, kFirstRun);
  // Let the program finish writing what a first run writes (settings, storage, caches).
  settle();
  return frame;
}

std::optional<double> timedStart(Screen& screen, const Program& program, const Reference& reference,
                                 const std::filesystem::path& dirs, const std::string& display,
                                 const std::optional<std::filesystem::path>& failedFrame) {
  // The window of the run before must be gone from the screen.
  for (const double start = nowMs(); samePicture(screen.grab(reference.area), reference.pixels);
       usleep(10000))
    if (nowMs() - start > 5000) fail("the screen still shows a preview before " + program.name + " starts");
  const double forkedAt = nowMs();
  RunningProgram run(program, dirs, display);
  for (;;) {
    failIfStopped();
    screen.waitForDamage(kPollIntervalMs);
    const double seen = nowMs();
    if (samePicture(screen.grab(reference.area), reference.pixels)) {
      const double elapsed = seen - run.launchedAt();
      settle();
      return elapsed;
    }
    if (run.exited()) {
      std::fprintf(stderr, "%s ended before its preview showed; output:\n%s\n", program.name.c_str(),
                   tail(dirs / "output.log").c_str());
      return std::nullopt;
    }
    if (seen - forkedAt > kRunTimeoutMs) {
      std::fprintf(stderr, "%s showed no finished preview in %.0f s; output:\n%s\n", program.name.c_str(),
                   kRunTimeoutMs / 1000, tail(dirs / "output.log").c_str());
      if (failedFrame) writePpm(*failedFrame, screen.grab({}));
      return std::nullopt;
    }
  }
}

}  // namespace lindra::bench
