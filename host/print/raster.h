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

// The printer model's red-dot rule: which pixels print in red on two-colour
// tape, by hue and brightness: the hue within 30° of red (green and blue
// differ by at most half of red's lead over the lesser of them), that lead at
// least 64 levels, and red itself at least 128. The lead shrinks towards white,
// so an antialiased edge of red on white is red or blank, never black; dark
// reds, greys and other hues are left to the dark-dot rule. The preview's
// checks read the same rule (ui/src/printer/printed-dots.ts).
constexpr bool isRedPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  const std::int32_t least = green < blue ? green : blue;
  const std::int32_t most = green < blue ? blue : green;
  const std::int32_t lead = std::int32_t{red} - least;
  constexpr model::RedDotRule rule = model::kRedDot;
  return alpha >= rule.minAlpha && red >= rule.minRed && lead >= rule.minRedLead &&
         rule.hueSpread * (most - least) <= lead;
}

// The two colour planes of one line. On single-colour media every dark pixel
// is black and the red plane stays empty; on two-colour media a red pixel goes
// to the red plane and never to the black one, so no dot is in both.
struct LinePlanes {
  RasterLine black{};
  RasterLine red{};
};

// Line i (0 <= i < rasterLines) of an accepted request: rows and columns are
// picked, never averaged; mirrored across the head on continuous tape.
LinePlanes buildLinePlanes(const PrintRequest& request, const MediaGeometry& geometry, std::uint64_t i);

// The black plane of line i alone.
inline RasterLine buildRasterLine(const PrintRequest& request, const MediaGeometry& geometry,
                                  std::uint64_t i) {
  return buildLinePlanes(request, geometry, i).black;
}

}  // namespace lindra::print
