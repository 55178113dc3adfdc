#include "print/raster.h"

#include <algorithm>

namespace lindra::print {

namespace {

__extension__ typedef unsigned __int128 Wide;

std::uint64_t sourceRow(std::uint64_t k, std::uint64_t height, std::uint64_t imageLines) {
  if (height < 2 || imageLines < 2) {
    return 0;
  }
  // 128 bits: k × (height − 1) must not wrap for any accepted size.
  const auto row = static_cast<Wide>(k) * (height - 1) / (imageLines - 1);
  return static_cast<std::uint64_t>(std::min<Wide>(row, height - 1));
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

  // column(j) = floor(j × (width − 1) / (W − 1)), stepped exactly without a
  // division per dot: (width − 1) = step × span + extra.
  const std::uint64_t span = geometry.printWidthDots - 1;
  const std::uint64_t step = (width >= 2 && span > 0) ? (width - 1) / span : 0;
  const std::uint64_t extra = (width >= 2 && span > 0) ? (width - 1) % span : 0;
  std::uint64_t column = 0;
  std::uint64_t remainder = 0;
  for (std::uint64_t j = 0; j < geometry.printWidthDots; ++j) {
    const std::uint8_t* pixel = rowPixels + std::min(column, width - 1) * 4;
    // Single-colour media print every dark pixel black, red ones included.
    const bool red = geometry.twoColour && isRedPixel(pixel[0], pixel[1], pixel[2], pixel[3]);
    if (red || isDarkPixel(pixel[0], pixel[1], pixel[2], pixel[3])) {
      const std::uint64_t dot = geometry.leftOffsetDots + (geometry.continuous ? span - j : j);
      if (dot < kHeadDots) {
        (red ? planes.red : planes.black)[dot / 8] |= static_cast<std::uint8_t>(0x80u >> (dot % 8));
      }
    }
    column += step;
    remainder += extra;
    if (remainder >= span && span > 0) {
      remainder -= span;
      ++column;
    }
  }
  return planes;
}

}  // namespace lindra::print
