#include "ico_file.h"

namespace lindra::tools {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

std::vector<std::uint8_t> icoFile(const platform::Icon& icon) {
  const auto width = static_cast<std::uint32_t>(icon.width);
  const auto height = static_cast<std::uint32_t>(icon.height);
  const std::uint32_t maskRow = ((width + 31) / 32) * 4;
  const std::uint32_t imageSize = 40 + width * height * 4 + maskRow * height;

  std::vector<std::uint8_t> out;
  put16(out, 0);  // ICONDIR: reserved, type 1 (icon), one entry
  put16(out, 1);
  put16(out, 1);
  out.push_back(static_cast<std::uint8_t>(width));  // 256 is written as 0
  out.push_back(static_cast<std::uint8_t>(height));
  out.push_back(0);  // no palette
  out.push_back(0);
  put16(out, 1);   // planes
  put16(out, 32);  // bits per pixel
  put32(out, imageSize);
  put32(out, 6 + 16);  // the image follows the one entry

  put32(out, 40);  // BITMAPINFOHEADER; the height counts colour and mask
  put32(out, width);
  put32(out, height * 2);
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);  // BI_RGB
  put32(out, width * height * 4 + maskRow * height);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  for (std::uint32_t row = height; row-- > 0;) {  // bottom row first, BGRA
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = &icon.rgba[(row * width + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  out.insert(out.end(), maskRow * height, 0);  // alpha decides; the mask shows all
  return out;
}

}  // namespace lindra::tools
