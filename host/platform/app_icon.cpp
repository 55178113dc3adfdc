#include "platform/app_icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

namespace lindra::platform {
namespace {

constexpr int kSize = 256;

struct Rgba {
  unsigned char r, g, b, a;
};

// Share of the pixel (x, y) inside a rounded rectangle, from 4 x 4 samples.
double roundedRectCoverage(int x, int y, double left, double top, double right, double bottom,
                           double radius) {
  // A pixel wholly inside the rectangle's straight-edged cross has every sample inside: no need to
  // test them one by one (most pixels are such, and the icon is drawn at every start).
  const bool inColumn = x >= left + radius && x + 1 <= right - radius && y >= top && y + 1 <= bottom;
  const bool inRow = y >= top + radius && y + 1 <= bottom - radius && x >= left && x + 1 <= right;
  if (inColumn || inRow) return 1.0;
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
      if (px < left || px > right || py < top || py > bottom) continue;
      const double cx = std::clamp(px, left + radius, right - radius);
      const double cy = std::clamp(py, top + radius, bottom - radius);
      if (std::hypot(px - cx, py - cy) <= radius) ++inside;
    }
  }
  return inside / 16.0;
}

void blend(unsigned char* pixel, Rgba colour, double coverage) {
  if (coverage <= 0) return;
  // A pixel wholly covered by an opaque colour takes that colour exactly, as the sum below would
  // give it; most pixels are such, and the icon is drawn at every start.
  if (coverage >= 1 && colour.a == 255) {
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
    pixel[3] = 255;
    return;
  }
  const double a = coverage * colour.a / 255.0;
  const double below = pixel[3] / 255.0;
  const double outA = a + below * (1 - a);
  const unsigned char channels[3] = {colour.r, colour.g, colour.b};
  for (int c = 0; c < 3; ++c) {
    const double mixed = (channels[c] * a + pixel[c] * below * (1 - a)) / (outA > 0 ? outA : 1);
    pixel[c] = static_cast<unsigned char>(std::lround(mixed));
  }
  pixel[3] = static_cast<unsigned char>(std::lround(outA * 255));
}

void fillRoundedRect(std::vector<unsigned char>& image, double left, double top, double right, double bottom,
                     double radius, Rgba colour) {
  for (int y = std::max(0, static_cast<int>(top)); y < static_cast<int>(std::ceil(bottom)) && y < kSize;
       ++y) {
    for (int x = std::max(0, static_cast<int>(left)); x < static_cast<int>(std::ceil(right)) && x < kSize;
         ++x) {
      // Both lie inside the image, so the index is not negative.
      const auto index = static_cast<std::size_t>(y * kSize + x) * 4;
      blend(&image[index], colour, roundedRectCoverage(x, y, left, top, right, bottom, radius));
    }
  }
}

// A label with a frame, a QR-like block, two text lines and a red divider.
std::vector<unsigned char> drawIcon() {
  std::vector<unsigned char> image(std::size_t{kSize} * kSize * 4, 0);
  const Rgba ink{38, 50, 64, 255}, paper{250, 248, 242, 255}, red{214, 48, 49, 255};
  fillRoundedRect(image, 12, 40, 244, 216, 30, ink);
  fillRoundedRect(image, 22, 50, 234, 206, 21, paper);
  // QR-like block: a fixed 7 x 7 pattern with finder-style corners.
  static constexpr std::array<std::string_view, 7> kPattern = {"###.###", "#.#.#.#", "###.###", ".#.#..#",
                                                               "###.#.#", "#.#..##", "###.#.#"};
  double y = 72;
  for (const std::string_view row : kPattern) {
    double x = 38;
    for (const char cell : row) {
      if (cell == '#') fillRoundedRect(image, x, y, x + 13, y + 13, 0, ink);
      x += 13;
    }
    y += 13;
  }
  fillRoundedRect(image, 142, 74, 218, 94, 6, ink);
  fillRoundedRect(image, 142, 118, 150, 188, 3, red);
  fillRoundedRect(image, 160, 132, 218, 146, 5, ink);
  fillRoundedRect(image, 160, 160, 204, 174, 5, ink);
  return image;
}

}  // namespace

Icon applicationIcon() {
  static const std::vector<unsigned char> pixels = drawIcon();
  return {kSize, kSize, pixels};
}

}  // namespace lindra::platform
