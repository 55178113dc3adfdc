#pragma once
// The media geometry: tape width, media kind, band on the 720-dot head and the
// raster lines sent for one label, selected from the media rows of the printer
// model (ui/src/printer/printer-model.json, generated as print/printer_model.h).
#include <cstdint>

#include "print/print_request.h"
#include "print/printer_model.h"

namespace lindra::print {

inline constexpr std::uint32_t kHeadDots = model::kHeadDots;
inline constexpr std::uint32_t kLineBytes = kHeadDots / 8;

struct MediaGeometry {
  std::uint8_t tapeWidthMm = 0;
  std::uint8_t labelLengthMm = 0;  // 0 on continuous media
  bool continuous = false;
  bool twoColour = false;
  std::uint32_t printWidthDots = 0;  // W: dots across the head the image is scaled to
  std::uint32_t leftOffsetDots = 0;  // first head dot of that band
  std::uint64_t rasterLines = 0;     // N
  std::uint64_t imageLines = 0;      // L
  std::uint64_t firstImageLine = 0;
};

// dpi × designHeightInches rounded half away from zero, at least 1. NaN counts
// as below 1; products beyond the 64-bit range saturate, so callers can refuse
// them instead of casting an out-of-range double.
std::uint64_t continuousLineCount(std::uint32_t dpi, double designHeightInches);

// Never fails: an id that names no media row selects the model's unknownMedia
// row (62 mm continuous black and red tape).
MediaGeometry selectMediaGeometry(const LabelConfig& config);

}  // namespace lindra::print
