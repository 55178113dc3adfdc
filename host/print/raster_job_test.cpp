// The QL command stream of one label, checked against the worked layouts.
#include "print/raster_job.h"

#include <gtest/gtest.h>

#include <vector>

#include "print/media_geometry.h"
#include "print/raster.h"
#include "testing/print_test_support.h"

namespace lindra::print {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::defaultConfig;

// A label-like drawing: a frame and a bar.
PrintRequest drawnRequest(LabelConfig config) {
  PrintRequest request = testing::whiteRequest(std::move(config), 720, 300);
  testing::paintRect(request, 10, 10, 710, 16);
  testing::paintRect(request, 10, 284, 710, 290);
  testing::paintRect(request, 10, 10, 16, 290);
  testing::paintRect(request, 40, 140, 400, 160);
  return request;
}

// The sizes are written out rather than taken from rasterJobSize, so they test it: 56243 = 442 +
// 300 × 186 + 1, and 32156 = 442 + 341 × 93 + 1.
struct LayoutCase {
  const char* name;
  LabelConfig config;
  Bytes header;  // the 42 bytes after the 400 invalidate bytes
  std::uint64_t lines;
  bool twoColour;
  std::size_t size;
};

LabelConfig withoutAutoCut(LabelConfig config) {
  config.autoCut = false;
  return config;
}

TEST(RasterJob, WorkedLayoutsByteForByte) {
  // How to read a header, by the default case: 86 0A marks continuous tape, 3E 00 is 62 mm wide
  // with no label length, 2C 01 is 300 lines, 09 is auto cut plus two colours, and 23 00 is a
  // margin of 35 dots. In the die-cut case 34 1D is 52 by 29 mm and 55 01 is 341 lines.
  const LayoutCase cases[] = {
      {"default settings",
       defaultConfig(),
       {0x1B, 0x40, 0x1B, 0x69, 0x61, 0x01, 0x1B, 0x69, 0x21, 0x01, 0x1B, 0x69, 0x7A, 0x86,
        0x0A, 0x3E, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x69, 0x4D, 0x40, 0x1B,
        0x69, 0x41, 0x01, 0x1B, 0x69, 0x4B, 0x09, 0x1B, 0x69, 0x64, 0x23, 0x00, 0x4D, 0x00},
       300,
       true,
       56243},
      {"DIE_CUT_52_29 without auto cut",
       withoutAutoCut(defaultConfig("DIE_CUT_52_29")),
       {0x1B, 0x40, 0x1B, 0x69, 0x61, 0x01, 0x1B, 0x69, 0x21, 0x01, 0x1B, 0x69, 0x7A, 0x8E,
        0x0B, 0x34, 0x1D, 0x55, 0x01, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x69, 0x4D, 0x00, 0x1B,
        0x69, 0x41, 0x01, 0x1B, 0x69, 0x4B, 0x00, 0x1B, 0x69, 0x64, 0x00, 0x00, 0x4D, 0x00},
       341,
       false,
       32156},
      {"CONTINUOUS_50",
       defaultConfig("CONTINUOUS_50"),
       {0x1B, 0x40, 0x1B, 0x69, 0x61, 0x01, 0x1B, 0x69, 0x21, 0x01, 0x1B, 0x69, 0x7A, 0x86,
        0x0A, 0x32, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x69, 0x4D, 0x40, 0x1B,
        0x69, 0x41, 0x01, 0x1B, 0x69, 0x4B, 0x08, 0x1B, 0x69, 0x64, 0x23, 0x00, 0x4D, 0x00},
       300,
       false,
       28343},
      // The white 62 mm roll is single-colour: no two-colour mode, no red plane.
      {"CONTINUOUS_62",
       defaultConfig("CONTINUOUS_62"),
       {0x1B, 0x40, 0x1B, 0x69, 0x61, 0x01, 0x1B, 0x69, 0x21, 0x01, 0x1B, 0x69, 0x7A, 0x86,
        0x0A, 0x3E, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x69, 0x4D, 0x40, 0x1B,
        0x69, 0x41, 0x01, 0x1B, 0x69, 0x4B, 0x08, 0x1B, 0x69, 0x64, 0x23, 0x00, 0x4D, 0x00},
       300,
       false,
       28343},
      // 29 x 90 mm address labels: 1061 lines (25 04), 29 mm (1D) by 90 mm (5A).
      {"DIE_CUT_29_90",
       defaultConfig("DIE_CUT_29_90"),
       {0x1B, 0x40, 0x1B, 0x69, 0x61, 0x01, 0x1B, 0x69, 0x21, 0x01, 0x1B, 0x69, 0x7A, 0x8E,
        0x0B, 0x1D, 0x5A, 0x25, 0x04, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x69, 0x4D, 0x40, 0x1B,
        0x69, 0x41, 0x01, 0x1B, 0x69, 0x4B, 0x08, 0x1B, 0x69, 0x64, 0x00, 0x00, 0x4D, 0x00},
       1061,
       false,
       443 + 93 * 1061},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PrintRequest request = drawnRequest(c.config);
    const MediaGeometry geometry = selectMediaGeometry(request.config);
    const RasterJob job = buildRasterJob(request, geometry);
    // Must stop the test on a mismatch, because the loop below reads records through raw pointers
    // up to this size.
    ASSERT_EQ(job.size(), c.size);
    EXPECT_EQ(rasterJobSize(geometry), c.size);
    EXPECT_EQ(Bytes(job.begin(), job.begin() + 400), Bytes(400, 0x00));
    EXPECT_EQ(Bytes(job.begin() + 400, job.begin() + 442), c.header);

    // The third byte, 0x5A, is the 90 data bytes that follow; with these three lead bytes a record
    // is 93 bytes, or 186 for a two-colour pair.
    const Bytes black = c.twoColour ? Bytes{0x77, 0x01, 0x5A} : Bytes{0x67, 0x00, 0x5A};
    const std::size_t recordBytes = c.twoColour ? 186 : 93;
    std::size_t darkLines = 0;
    for (std::uint64_t i = 0; i < c.lines; ++i) {
      const std::uint8_t* record = job.data() + 442 + i * recordBytes;
      // The expected dots come from the same raster code the job uses, so this loop checks framing
      // and order in the stream, not which pixels are picked.
      const RasterLine line = buildRasterLine(request, geometry, i);
      // Adds 1 for each line that is not blank. Without this count, the comparisons would also
      // hold if both sides were blank throughout.
      darkLines += line != RasterLine{};
      ASSERT_EQ(Bytes(record, record + 3), black) << "line " << i;
      ASSERT_EQ(Bytes(record + 3, record + 93), Bytes(line.begin(), line.end())) << "line " << i;
      if (c.twoColour) {
        ASSERT_EQ(Bytes(record + 93, record + 96), (Bytes{0x77, 0x02, 0x5A})) << "line " << i;
        // The drawing has no red, yet its second record must still be there, filled with zeros.
        ASSERT_EQ(Bytes(record + 96, record + 186), Bytes(90, 0x00)) << "line " << i;
      }
    }
    EXPECT_GT(darkLines, 0u);  // the drawing reached the stream
    EXPECT_EQ(job.back(), 0x1A);
    // A computed size that is too small makes the vector grow, and one that is too large leaves
    // spare room; either shows up here.
    EXPECT_EQ(job.capacity(), job.size());  // reserved once, exactly
  }
}

TEST(RasterJob, AutoCutOffChangesExactlyTwoBytes) {
  // One two-colour tape, one single-colour tape and one die-cut label, as the expected bytes
  // differ by colour mode.
  for (const char* media : {"CONTINUOUS_62_BLACK_RED", "CONTINUOUS_50", "DIE_CUT_54_29"}) {
    const RasterJob on =
        buildRasterJob(drawnRequest(defaultConfig(media)), selectMediaGeometry(defaultConfig(media)));
    // The geometry is selected from the unchanged configuration in both jobs, so a difference can
    // come only from how the job builder reads autoCut.
    const RasterJob off = buildRasterJob(drawnRequest(withoutAutoCut(defaultConfig(media))),
                                         selectMediaGeometry(defaultConfig(media)));
    ASSERT_EQ(on.size(), off.size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < on.size(); ++i) {
      if (on[i] != off[i]) {
        changed.push_back(i);
      }
    }
    // 426 is the value byte of the 4D command, which starts at 423, and 434 that of the 4B
    // command, which starts at 431. The 41 command between them stays as it is.
    ASSERT_EQ(changed, (std::vector<std::size_t>{426, 434})) << media;
    EXPECT_EQ(on[426], 0x40);
    EXPECT_EQ(off[426], 0x00);
    const bool twoColour = std::string(media) == "CONTINUOUS_62_BLACK_RED";
    // Only the 0x08 bit follows auto cut; the 0x01 bit for two colours has to survive, so 09
    // becomes 01 on the black and red tape.
    EXPECT_EQ(on[434], twoColour ? 0x09 : 0x08) << media;
    EXPECT_EQ(off[434], twoColour ? 0x01 : 0x00) << media;
    EXPECT_EQ(Bytes(off.begin() + 427, off.begin() + 431), (Bytes{0x1B, 0x69, 0x41, 0x01}));  // still cuts
  }
}

TEST(RasterJob, FeedMarginIsSentOnContinuousMediaOnly) {
  struct MarginCase {
    const char* media;
    std::uint16_t margin;
    Bytes sent;
  };
  // 600 is 0x0258, sent low byte first as 58 02. 65535 fills both bytes, and the die-cut cases
  // show a configured margin being replaced by 0.
  const MarginCase cases[] = {
      {"CONTINUOUS_62_BLACK_RED", 600, {0x58, 0x02}},
      {"CONTINUOUS_50", 65535, {0xFF, 0xFF}},
      {"CONTINUOUS_50", 0, {0x00, 0x00}},
      {"DIE_CUT_52_29", 600, {0x00, 0x00}},
      {"DIE_CUT_54_29", 35, {0x00, 0x00}},
  };
  for (const auto& c : cases) {
    LabelConfig config = defaultConfig(c.media);
    config.continuousFeedMarginDots = c.margin;
    // A 2 × 2 image is enough, since only the header is looked at.
    const RasterJob job = buildRasterJob(testing::whiteRequest(config, 2, 2), selectMediaGeometry(config));
    EXPECT_EQ(Bytes(job.begin() + 435, job.begin() + 440), (Bytes{0x1B, 0x69, 0x64, c.sent[0], c.sent[1]}))
        << c.media << " margin " << c.margin;
  }
}

TEST(RasterJob, LineCountIsWrittenLowByteFirst) {
  LabelConfig config = defaultConfig("CONTINUOUS_50");
  // The count needs two different bytes that are not zero, or a swapped order could go unnoticed.
  config.dpi = 11811;  // one inch of 11811 lines = 0x2E23
  const RasterJob job = buildRasterJob(testing::whiteRequest(config, 1, 1), selectMediaGeometry(config));
  // The four count bytes start at 417, after the valid fields, media type, width and length; the
  // last two zeros belong to the same command.
  EXPECT_EQ(Bytes(job.begin() + 417, job.begin() + 423), (Bytes{0x23, 0x2E, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(job.size(), 443u + 93u * 11811u);
}

TEST(RasterJob, RedDotsTravelInEachLinesSecondRecord) {
  // The drawing's bar in red: its lines carry it in the second record, the
  // frame stays in the first, and the stream keeps its length.
  PrintRequest request = drawnRequest(defaultConfig());
  // Repaints exactly the bar of drawnRequest. With 220, 38, 38 red leads by 182 and green equals
  // blue, so isRedPixel holds.
  for (std::uint64_t y = 140; y < 160; ++y) {
    for (std::uint64_t x = 40; x < 400; ++x) testing::paint(request, x, y, 220, 38, 38);
  }
  const MediaGeometry geometry = selectMediaGeometry(request.config);
  const RasterJob job = buildRasterJob(request, geometry);
  // The same length as the drawing without red: colour moves dots between records but adds none.
  ASSERT_EQ(job.size(), 56243u);
  // The baseline is the same drawing with its bar left black.
  const RasterJob allBlack = buildRasterJob(drawnRequest(defaultConfig()), geometry);
  for (std::uint64_t i = 0; i < 300; ++i) {
    const std::uint8_t* record = job.data() + 442 + i * 186;
    const std::uint8_t* blackRecord = allBlack.data() + 442 + i * 186;
    const LinePlanes planes = buildLinePlanes(request, geometry, i);
    // Red must appear on the bar's 20 lines and on no other; the upper bound is exclusive, as in
    // the painting loop.
    const bool bar = i >= 140 && i < 160;
    ASSERT_EQ(planes.red != RasterLine{}, bar) << "line " << i;
    ASSERT_EQ(Bytes(record + 3, record + 93), Bytes(planes.black.begin(), planes.black.end())) << i;
    ASSERT_EQ(Bytes(record + 96, record + 186), Bytes(planes.red.begin(), planes.red.end())) << i;
    for (std::size_t b = 0; b < kLineBytes; ++b) {
      // No shared bit means no dot is printed twice; together with the next check, each dot of the
      // baseline is in exactly one plane.
      ASSERT_EQ(planes.black[b] & planes.red[b], 0) << "a dot in both planes, line " << i;
      // Black and red together hold the dots the all-black drawing prints.
      ASSERT_EQ(planes.black[b] | planes.red[b], blackRecord[3 + b]) << "line " << i;
    }
  }
}

}  // namespace
}  // namespace lindra::print
