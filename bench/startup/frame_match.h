#pragma once
// Finding the label on the screen and telling whether two frames show the same: the label's pure
// black ink (the interface draws no pure black) gives the preview area, and pictures match within
// the few levels that GL compositing varies by. See bench/README.md.
#include <filesystem>
#include <string>

#include "program_runs.h"
#include "x_screen.h"

namespace lindra::bench {

// The finished screen of one program, and the preview area in it.
struct Reference {
  Region area;
  Pixels pixels;
};

// Whether the full-screen frame shows any of a label's ink.
bool hasInk(const Pixels& screen);

// The preview area of a full-screen frame: the box around its ink, less the blended edges.
Region inkArea(const Pixels& screen);

// The region's pixels out of a full-screen frame.
Pixels cut(const Pixels& screen, const Region& region);

bool samePicture(const Pixels& a, const Pixels& b);

// A full-screen frame as a PPM image, to look at what was matched.
void writePpm(const std::filesystem::path& path, const Pixels& screen);

// How long a program's label has to stand still, and how long it may take to.
struct StillLabelWait {
  double timeoutMs;   // fails after this long
  double stillForMs;  // a still label: its area and picture unchanged for this long
  int pollMs;         // grab at least this often
};

// Waits until the program's label has stood still on the screen and gives that frame. Before the
// first paint the window can stay blank for seconds (shader compiling), so only a frame with the
// label's ink counts; what changes elsewhere (a caret) does not matter. `name` and `dirs` (its
// output.log) are for the failures: the program ended or the time ran out.
Pixels waitForStillLabel(Screen& screen, RunningProgram& run, const std::string& name,
                         const std::filesystem::path& dirs, const StillLabelWait& wait);

}  // namespace lindra::bench
