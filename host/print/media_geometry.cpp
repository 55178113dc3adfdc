#include "print/media_geometry.h"

#include <cmath>
#include <limits>

namespace lindra::print {

namespace {

// A row of the printer model that the raster conversion could not print is
// refused here, when the host is built.
constexpr bool rowFitsTheHead(const model::MediaRow& row) {
  if (row.printWidthDots == 0 || row.leftOffsetDots + row.printWidthDots > kHeadDots) {
    return false;
  }
  if (row.continuous) {
    return row.labelLengthMm == 0 && row.rasterLines == 0 && row.imageLines == 0 && row.firstImageLine == 0;
  }
  return row.imageLines > 0 && row.firstImageLine + row.imageLines <= row.rasterLines;
}

constexpr bool everyRowFitsTheHead() {
  for (const model::MediaRow& row : model::kMediaRows) {
    if (!rowFitsTheHead(row)) {
      return false;
    }
  }
  return true;
}
static_assert(everyRowFitsTheHead(), "a media row of printer-model.json lies outside the head or its lines");
static_assert(model::kUnknownMediaRow < model::kMediaRows.size());

MediaGeometry geometryOf(const model::MediaRow& row) {
  return {row.tapeWidthMm,    row.labelLengthMm, row.continuous, row.twoColour,     row.printWidthDots,
          row.leftOffsetDots, row.rasterLines,   row.imageLines, row.firstImageLine};
}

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
  MediaGeometry geometry = geometryOf(model::kMediaRows[model::kUnknownMediaRow]);
  for (const model::MediaRow& row : model::kMediaRows) {
    if (config.media == row.id) {
      geometry = geometryOf(row);
      break;
    }
  }
  // Continuous rows get their line counts from the design height.
  if (geometry.continuous) {
    geometry.rasterLines = continuousLineCount(config.dpi, config.designHeightInches);
    geometry.imageLines = geometry.rasterLines;
    geometry.firstImageLine = 0;
  }
  return geometry;
}

}  // namespace lindra::print
