// Image to raster lines: dark pixels, bit positions on the head, picked rows
// and columns, mirroring on continuous tape.
#include "print/raster.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "print/media_geometry.h"
#include "testing/print_test_support.h"

namespace lindra::print {
namespace {

using testing::defaultConfig;
using testing::paint;
using testing::paintRect;
using testing::whiteRequest;

// The line with dots first..last (inclusive) set.
RasterLine dotsSet(unsigned first, unsigned last) {
  RasterLine line{};
  for (unsigned d = first; d <= last; ++d) {
    line[d / 8] |= static_cast<std::uint8_t>(0x80 >> (d % 8));
  }
  return line;
}

RasterLine operator|(RasterLine a, const RasterLine& b) {
  for (std::size_t i = 0; i < a.size(); ++i) a[i] |= b[i];
  return a;
}

RasterLine oneByte(std::size_t index, std::uint8_t value) {
  RasterLine line{};
  line[index] = value;
  return line;
}

TEST(Raster, DarkPixelThresholds) {
  struct PixelCase {
    std::uint8_t r, g, b, a;
    bool dark;
  };
  const PixelCase cases[] = {
      {0, 0, 0, 7, false},         {255, 255, 255, 255, false}, {0, 0, 0, 8, true},
      {179, 179, 179, 255, true},  {180, 180, 180, 255, false}, {255, 0, 0, 255, true},
      {0, 255, 0, 255, true},      {0, 0, 255, 255, true},      {255, 255, 0, 255, false},
      {0, 0, 0, 0, false},         {20, 20, 20, 8, true},  // not blended with white
      {255, 134, 255, 255, false},                         // weighted sum 183973
      {0, 255, 255, 255, true},                            // cyan: weighted sum 178755
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isDarkPixel(c.r, c.g, c.b, c.a), c.dark)
        << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
  }
}

TEST(Raster, CornerPixelsLandOnTheDocumentedBits) {
  struct CornerCase {
    const char* media;
    std::uint64_t x, y;  // in a 720 × 300 image
    std::uint64_t line;
    RasterLine expected;
  };
  const CornerCase cases[] = {
      // 62 mm tape is mirrored: the left edge lands on dot 707, the right on dot 12.
      {"CONTINUOUS_62_BLACK_RED", 0, 0, 0, oneByte(88, 0x10)},
      {"CONTINUOUS_62_BLACK_RED", 719, 0, 0, oneByte(1, 0x08)},
      {"CONTINUOUS_62_BLACK_RED", 719, 299, 299, oneByte(1, 0x08)},
      // 50 mm tape: left edge on dot 565.
      {"CONTINUOUS_50", 0, 0, 0, oneByte(70, 0x04)},
      // Die-cut labels are not mirrored and start at line 35.
      {"DIE_CUT_52_29", 0, 0, 35, oneByte(17, 0x02)},
      {"DIE_CUT_52_29", 719, 299, 305, oneByte(89, 0x01)},
      {"DIE_CUT_54_29", 0, 0, 35, oneByte(7, 0x10)},     // dot 59
      {"DIE_CUT_54_29", 719, 0, 35, oneByte(82, 0x08)},  // dot 660
  };
  for (const auto& c : cases) {
    PrintRequest request = whiteRequest(defaultConfig(c.media), 720, 300);
    paint(request, c.x, c.y);
    const MediaGeometry geometry = selectMediaGeometry(request.config);
    for (std::uint64_t i = 0; i < geometry.rasterLines; ++i) {
      const RasterLine line = buildRasterLine(request, geometry, i);
      ASSERT_EQ(line, i == c.line ? c.expected : RasterLine{})
          << c.media << " pixel (" << c.x << "," << c.y << ") line " << i;
    }
  }
}

TEST(Raster, DieCutLabelsFillLines35To305OfTheirBand) {
  struct BandCase {
    const char* media;
    unsigned firstDot, lastDot;
  };
  for (const BandCase c : {BandCase{"DIE_CUT_52_29", 142, 719}, BandCase{"DIE_CUT_54_29", 59, 660}}) {
    PrintRequest request = whiteRequest(defaultConfig(c.media), 37, 5);
    paintRect(request, 0, 0, 37, 5);
    const MediaGeometry geometry = selectMediaGeometry(request.config);
    for (std::uint64_t i = 0; i < 341; ++i) {
      const bool image = i >= 35 && i <= 305;
      ASSERT_EQ(buildRasterLine(request, geometry, i), image ? dotsSet(c.firstDot, c.lastDot) : RasterLine{})
          << c.media << " line " << i;
    }
  }
}

TEST(Raster, ColumnsArePickedAcrossThe696DotBand) {
  // 720 image columns onto 696 dots: band column j shows image column
  // floor(j × 719 / 695). Column 29 falls between j = 28 (28) and j = 29 (30).
  struct ColumnCase {
    std::uint64_t imageColumn;
    std::optional<unsigned> dot;
  };
  const ColumnCase cases[] = {{0, 707},           {1, 706},  {2, 705}, {28, 679},
                              {29, std::nullopt}, {30, 678}, {719, 12}};
  for (const auto& c : cases) {
    PrintRequest request = whiteRequest(defaultConfig(), 720, 300);
    paint(request, c.imageColumn, 0);
    const RasterLine line = buildRasterLine(request, selectMediaGeometry(request.config), 0);
    EXPECT_EQ(line, c.dot ? dotsSet(*c.dot, *c.dot) : RasterLine{}) << "image column " << c.imageColumn;
  }
}

TEST(Raster, OnePixelWideImageFillsTheWholeBand) {
  PrintRequest request = whiteRequest(defaultConfig(), 1, 300);
  paintRect(request, 0, 0, 1, 300);
  RasterLine expected{};  // dots 12 to 707
  expected[1] = 0x0F;
  for (std::size_t b = 2; b <= 87; ++b) {
    expected[b] = 0xFF;
  }
  expected[88] = 0xF0;
  const MediaGeometry geometry = selectMediaGeometry(request.config);
  for (std::uint64_t i : {0u, 150u, 299u}) {
    EXPECT_EQ(buildRasterLine(request, geometry, i), expected) << "line " << i;
  }
}

TEST(Raster, OneRowImageRepeatsOnEveryImageLine) {
  PrintRequest request = whiteRequest(defaultConfig("CONTINUOUS_50"), 720, 1);
  paint(request, 0, 0);
  const MediaGeometry geometry = selectMediaGeometry(request.config);
  for (std::uint64_t i = 0; i < 300; ++i) {
    ASSERT_EQ(buildRasterLine(request, geometry, i), oneByte(70, 0x04)) << "line " << i;
  }
}

TEST(Raster, RowsArePickedNotAveraged) {
  // Two rows onto 271 die-cut image lines: row = k × 1 / 270, so only the
  // last image line (305) shows the bottom row.
  PrintRequest twoRows = whiteRequest(defaultConfig("DIE_CUT_52_29"), 1, 2);
  paint(twoRows, 0, 1);
  const MediaGeometry dieCut = selectMediaGeometry(twoRows.config);
  for (std::uint64_t i = 0; i < 341; ++i) {
    ASSERT_EQ(buildRasterLine(twoRows, dieCut, i), i == 305 ? dotsSet(142, 719) : RasterLine{}) << i;
  }
  // 600 rows onto 300 continuous lines: line k shows row floor(k × 599 / 299),
  // so lines 0, 1, 2 show rows 0, 2, 4: row 3 is skipped, row 599 is line 299.
  PrintRequest tall = whiteRequest(defaultConfig(), 720, 600);
  paint(tall, 0, 2);
  paint(tall, 0, 3);
  paint(tall, 0, 599);
  const MediaGeometry tape = selectMediaGeometry(tall.config);
  std::vector<std::uint64_t> darkLines;
  for (std::uint64_t i = 0; i < 300; ++i) {
    if (buildRasterLine(tall, tape, i) != RasterLine{}) {
      darkLines.push_back(i);
    }
  }
  EXPECT_EQ(darkLines, (std::vector<std::uint64_t>{1, 299}));
}

// The cases the preview's checks are tested against too: each pixel as a
// 1 × 1 image, which fills the whole band of line 0.
TEST(Raster, PixelsPrintAsTheSharedCasesSay) {
  std::ifstream in(LINDRA_SOURCE_DIR "/ui/src/printer/printed-dot-cases.json");
  ASSERT_TRUE(in);
  const nlohmann::json cases = nlohmann::json::parse(in).at("cases");
  ASSERT_FALSE(cases.empty());
  for (const nlohmann::json& c : cases) {
    const auto pixel = c.at("pixel").get<std::vector<std::uint8_t>>();
    ASSERT_EQ(pixel.size(), 4u);
    SCOPED_TRACE(c.at("why").get<std::string>());
    for (const char* media : {"CONTINUOUS_62_BLACK_RED", "CONTINUOUS_50"}) {
      PrintRequest request = whiteRequest(defaultConfig(media), 1, 1);
      paint(request, 0, 0, pixel[0], pixel[1], pixel[2], pixel[3]);
      const MediaGeometry geometry = selectMediaGeometry(request.config);
      const LinePlanes planes = buildLinePlanes(request, geometry, 0);
      const std::string expected = c.at(geometry.twoColour ? "twoColour" : "singleColour");
      const RasterLine band = geometry.twoColour ? dotsSet(12, 707) : dotsSet(12, 565);
      EXPECT_EQ(planes.black, expected == "black" ? band : RasterLine{}) << media;
      EXPECT_EQ(planes.red, expected == "red" ? band : RasterLine{}) << media;
      EXPECT_EQ(isRedPixel(pixel[0], pixel[1], pixel[2], pixel[3]), c.at("twoColour") == "red");
    }
  }
}

TEST(Raster, RedTextEdgesOnWhiteAreNeverBlack) {
  // Every blend of a full red, and of the preview's red, with white.
  for (const auto& [r, g] : {std::pair{255, 0}, std::pair{220, 38}}) {
    for (int white = 0; white <= 255; ++white) {
      const auto mix = [&](int ink) { return static_cast<std::uint8_t>(ink + (255 - ink) * white / 255); };
      const std::uint8_t red = mix(r), other = mix(g);
      EXPECT_TRUE(isRedPixel(red, other, other, 255) || !isDarkPixel(red, other, other, 255))
          << int(red) << "," << int(other) << "," << int(other);
    }
  }
}

// A red pixel at the top-left, a black one at the top-right, an antialiased
// red edge at (1, 0) and a pale one at (2, 0), all on line 0.
PrintRequest redAndBlackRequest(const char* media) {
  PrintRequest request = whiteRequest(defaultConfig(media), 720, 300);
  paint(request, 0, 0, 220, 38, 38);
  paint(request, 1, 0, 238, 150, 150);
  paint(request, 2, 0, 250, 215, 215);
  paint(request, 719, 0);
  return request;
}

TEST(Raster, TwoColourTapeSendsRedPixelsInTheRedPlaneOnly) {
  const PrintRequest request = redAndBlackRequest("CONTINUOUS_62_BLACK_RED");
  const MediaGeometry geometry = selectMediaGeometry(request.config);
  const LinePlanes planes = buildLinePlanes(request, geometry, 0);
  EXPECT_EQ(planes.black, dotsSet(12, 12));  // the black pixel, mirrored to dot 12
  EXPECT_EQ(planes.red, dotsSet(706, 707));  // the red pixel and its edge, none of them black
  EXPECT_EQ(buildRasterLine(request, geometry, 0), planes.black);
  for (std::uint64_t i = 1; i < geometry.rasterLines; ++i) {
    const LinePlanes blank = buildLinePlanes(request, geometry, i);
    ASSERT_EQ(blank.black, RasterLine{}) << i;
    ASSERT_EQ(blank.red, RasterLine{}) << i;
  }
}

TEST(Raster, SingleColourMediaPrintRedPixelsBlackAsBefore) {
  // The brightness rule alone decides: the red pixel and the edge darker than
  // 180 print black, the pale edge does not, and the red plane stays empty.
  struct MediaCase {
    const char* media;
    std::uint64_t line;
    RasterLine black;
  };
  const MediaCase cases[] = {{"CONTINUOUS_50", 0, dotsSet(564, 565) | dotsSet(12, 12)},
                             {"DIE_CUT_52_29", 35, dotsSet(142, 143) | dotsSet(719, 719)}};
  for (const auto& c : cases) {
    const PrintRequest request = redAndBlackRequest(c.media);
    const LinePlanes planes = buildLinePlanes(request, selectMediaGeometry(request.config), c.line);
    EXPECT_EQ(planes.black, c.black) << c.media;
    EXPECT_EQ(planes.red, RasterLine{}) << c.media;
  }
}

}  // namespace
}  // namespace lindra::print
