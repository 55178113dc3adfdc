#pragma once
// Image to raster lines for the 720-dot head, in exact integer arithmetic.
#include <array>
#include <cstdint>

#include "print/media_geometry.h"
#include "print/print_request.h"

namespace lindra::print {

using RasterLine = std::array<std::uint8_t, kLineBytes>;

// A weighted brightness below 180 of 255 prints; alpha below 8 never does.
// Colours are taken as they are, not blended with white.
constexpr bool isDarkPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  return alpha >= 8 && 299u * red + 587u * green + 114u * blue <= 179999u;
}

// Line i (0 <= i < rasterLines) of an accepted request: rows and columns are
// picked, never averaged; mirrored across the head on continuous tape.
RasterLine buildRasterLine(const PrintRequest& request, const MediaGeometry& geometry, std::uint64_t i);

}  // namespace lindra::print
