#pragma once
// The print_label argument: LabelConfig plus the RGBA image.
#include <cstdint>
#include <string>
#include <vector>

namespace lindra::print {

struct LabelConfig {
  std::string printerIp;
  std::uint16_t printerPort = 0;
  double designHeightInches = 0;
  std::uint32_t dpi = 0;
  std::string media;
  bool autoCut = false;
  std::uint16_t continuousFeedMarginDots = 0;
};

struct PrintRequest {
  LabelConfig config;
  std::vector<std::uint8_t> imageData;  // RGBA, row-major
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

}  // namespace lindra::print
