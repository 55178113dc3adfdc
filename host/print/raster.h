#pragma once
// Image to raster lines for the 720-dot head, in exact integer arithmetic.
#include <array>
#include <cstdint>

#include "print/media_geometry.h"
#include "print/print_request.h"
#include "print/printer_model.h"

namespace lindra::print {

using RasterLine = std::array<std::uint8_t, kLineBytes>;

// The printer model's dark-dot rule: a weighted brightness below 180 of 255
// prints; alpha below 8 never does. Colours are taken as they are, not blended
// with white.
constexpr bool isDarkPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  constexpr model::DarkDotRule rule = model::kDarkDot;
  static_assert(255ull * (rule.redWeight + rule.greenWeight + rule.blueWeight) <= 0xffffffffull,
                "the weighted sum must fit in 32 bits");
  return alpha >= rule.minAlpha &&
         rule.redWeight * red + rule.greenWeight * green + rule.blueWeight * blue <= rule.maxWeightedSum;
}

// Line i (0 <= i < rasterLines) of an accepted request: rows and columns are
// picked, never averaged; mirrored across the head on continuous tape.
RasterLine buildRasterLine(const PrintRequest& request, const MediaGeometry& geometry, std::uint64_t i);

}  // namespace lindra::print
