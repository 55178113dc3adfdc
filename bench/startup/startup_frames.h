#pragma once
// startup-bench's two kinds of run: a first run that keeps the finished frame of a start, and a
// timed run that stops the clock at the first frame matching it. See bench/README.md.
#include <filesystem>
#include <optional>
#include <string>

#include "frame_match.h"
#include "program_runs.h"
#include "x_screen.h"

namespace lindra::bench {

// Starts the program, waits until its label has stood still on the screen for a while, and
// keeps that frame.
Pixels finishedFrame(Screen& screen, const Program& program, const std::filesystem::path& dirs,
                     const std::string& display);

// One timed start: exec -> the first frame whose preview area is the finished one. Nothing when
// the program ended or showed no finished preview within the time limit (said on stderr, and
// that screen written to `failedFrame` when given).
std::optional<double> timedStart(Screen& screen, const Program& program, const Reference& reference,
                                 const std::filesystem::path& dirs, const std::string& display,
                                 const std::optional<std::filesystem::path>& failedFrame);

}  // namespace lindra::bench
