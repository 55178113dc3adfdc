#include "print/raster.h"

#include <algorithm>
#include <cstring>

namespace lindra::print {

namespace {

__extension__ typedef unsigned __int128 Wide;

std::uint64_t sourceRow(std::uint64_t k, std::uint64_t height, std::uint64_t imageLines) {
  // Keeps both subtractions below from giving a zero divisor or wrapping. Otherwise the ends meet:
  // with 100 rows on 271 lines, k = 270 gives row 99.
  if (height < 2 || imageLines < 2) {
    return 0;
  }
  // 128 bits: k × (height − 1) must not wrap for any accepted size.
  const auto row = static_cast<Wide>(k) * (height - 1) / (imageLines - 1);
  return static_cast<std::uint64_t>(std::min<Wide>(row, height - 1));
}

// Which plane the pixel's dot goes to, or none. On single-colour media every
// dark pixel is black, red ones included.
template <bool kTwoColour>
RasterLine* planeOf(const std::uint8_t* pixel, LinePlanes& planes) {
  // Most of a label is opaque white, which neither rule prints: one compare.
  std::uint32_t rgba = 0;
  std::memcpy(&rgba, pixel, sizeof rgba);
  if (rgba == 0xFFFFFFFFu) return nullptr;
  const bool dark = isDarkPixel(pixel[0], pixel[1], pixel[2], pixel[3]);
  if constexpr (kTwoColour) {
    if (isRedPixel(pixel[0], pixel[1], pixel[2], pixel[3])) return &planes.red;
  }
  return dark ? &planes.black : nullptr;
}

template <bool kTwoColour>
void convertRow(const std::uint8_t* rowPixels, std::uint64_t width, const MediaGeometry& geometry,
                LinePlanes& planes) {
  // column(j) = floor(j × (width − 1) / (W − 1)), stepped exactly without a
  // division per dot: (width − 1) = step × span + extra.
  const std::uint64_t span = geometry.printWidthDots - 1;
  const std::uint64_t step = (width >= 2 && span > 0) ? (width - 1) / span : 0;
  const std::uint64_t extra = (width >= 2 && span > 0) ? (width - 1) % span : 0;
  std::uint64_t column = 0;
  std::uint64_t remainder = 0;
  for (std::uint64_t j = 0; j < geometry.printWidthDots; ++j) {
    const std::uint8_t* pixel = rowPixels + std::min(column, width - 1) * 4;
    if (RasterLine* plane = planeOf<kTwoColour>(pixel, planes)) {
      const std::uint64_t dot = geometry.leftOffsetDots + (geometry.continuous ? span - j : j);
      if (dot < kHeadDots) {
        (*plane)[dot / 8] |= static_cast<std::uint8_t>(0x80u >> (dot % 8));
      }
    }
    column += step;
    remainder += extra;
    if (remainder >= span && span > 0) {
      remainder -= span;
      ++column;
    }
  }
}

}  // namespace

LinePlanes buildLinePlanes(const PrintRequest& request, const MediaGeometry& geometry, std::uint64_t i) {
  LinePlanes planes;
  const std::uint64_t first = geometry.firstImageLine;
  if (i < first || i - first >= geometry.imageLines || geometry.printWidthDots == 0) {
    return planes;
  }
  const std::uint64_t width = request.width;
  const std::uint64_t row = sourceRow(i - first, request.height, geometry.imageLines);
  const std::uint8_t* rowPixels = request.imageData.data() + row * width * 4;
  if (geometry.twoColour) {
    convertRow<true>(rowPixels, width, geometry, planes);
  } else {
    convertRow<false>(rowPixels, width, geometry, planes);
  }
  return planes;
}

}  // namespace lindra::print
