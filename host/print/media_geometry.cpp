/*
 * Turns a media id into the numbers that drive rasterising: a table lookup, then, on continuous
 * tape only, a line count worked out from the design height.
 */
#include "print/media_geometry.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace lindra::print {

namespace {

struct MediaRow {
  std::string_view id;
  MediaGeometry geometry;
};

// Die-cut rows are complete; continuous rows get their line counts from the
// design height.
constexpr MediaRow kContinuous50{"CONTINUOUS_50", {50, 0, true, false, 554, 12, 0, 0, 0}};
// The die-cut rows centre the image along the feed: 35 blank lines, 271 image lines and 35 blank
// again make 341.
constexpr MediaRow kDieCut52x29{"DIE_CUT_52_29", {52, 29, false, false, 578, 142, 341, 271, 35}};
constexpr MediaRow kDieCut54x29{"DIE_CUT_54_29", {54, 29, false, false, 602, 59, 341, 271, 35}};
// Has no id because it is the fallback when no row matches.
constexpr MediaGeometry kContinuous62Red{62, 0, true, true, 696, 12, 0, 0, 0};

}  // namespace

std::uint64_t continuousLineCount(std::uint32_t dpi, double designHeightInches) {
  const double lines = std::round(static_cast<double>(dpi) * designHeightInches);
  // The negated test also catches NaN, which `lines < 1.0` would let through to the cast.
  if (!(lines >= 1.0)) {
    return 1;
  }
  // 2^64 is exactly representable; anything at or above it cannot be cast.
  if (lines >= 18446744073709551616.0) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return static_cast<std::uint64_t>(lines);
}

MediaGeometry selectMediaGeometry(const LabelConfig& config) {
  MediaGeometry geometry = kContinuous62Red;
  for (const MediaRow* row : {&kContinuous50, &kDieCut52x29, &kDieCut54x29}) {
    if (config.media == row->id) {
      geometry = row->geometry;
      break;
    }
  }
  // Die-cut media ignore dpi and design height; on tape, 300 dpi × 1.5 inches gives 450 lines, all
  // carrying image.
  if (geometry.continuous) {
    geometry.rasterLines = continuousLineCount(config.dpi, config.designHeightInches);
    geometry.imageLines = geometry.rasterLines;
    geometry.firstImageLine = 0;
  }
  return geometry;
}

}  // namespace lindra::print
