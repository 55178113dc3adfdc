#pragma once
// Small builders for print tests: a white RGBA image with dark pixels put in
// by hand, and the interface's default print settings.
#include <cstdint>
#include <string>

#include "print/print_request.h"

namespace lindra::print::testing {

inline LabelConfig defaultConfig(std::string media = "CONTINUOUS_62_BLACK_RED") {
  LabelConfig config;
  config.printerIp = "127.0.0.1";
  config.printerPort = 9100;
  config.designHeightInches = 1.0;
  config.dpi = 300;
  config.media = std::move(media);
  config.autoCut = true;
  config.continuousFeedMarginDots = 35;
  return config;
}

// A white, opaque width × height image.
inline PrintRequest whiteRequest(LabelConfig config, std::uint64_t width, std::uint64_t height) {
  PrintRequest request;
  request.config = std::move(config);
  request.width = width;
  request.height = height;
  request.imageData.assign(width * height * 4, 255);
  return request;
}

inline void paint(PrintRequest& request, std::uint64_t x, std::uint64_t y, std::uint8_t red = 0,
                  std::uint8_t green = 0, std::uint8_t blue = 0, std::uint8_t alpha = 255) {
  std::uint8_t* pixel = request.imageData.data() + (y * request.width + x) * 4;
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
  pixel[3] = alpha;
}

inline void paintRect(PrintRequest& request, std::uint64_t x0, std::uint64_t y0, std::uint64_t x1,
                      std::uint64_t y1) {
  for (std::uint64_t y = y0; y < y1; ++y) {
    for (std::uint64_t x = x0; x < x1; ++x) {
      paint(request, x, y);
    }
  }
}

}  // namespace lindra::print::testing
