// The inspector against streams built by the host's printing code, and
// against streams broken on purpose.
#include "ql_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "image_files.h"
#include "print/media_geometry.h"
#include "print/raster_job.h"

namespace lindra::qlinspect {
namespace {

using Bytes = std::vector<std::uint8_t>;

print::LabelConfig config(const char* media) {
  print::LabelConfig c;
  c.printerIp = "127.0.0.1";
  c.printerPort = 9100;
  c.designHeightInches = 1.0;
  c.dpi = 300;
  c.media = media;
  c.autoCut = true;
  c.continuousFeedMarginDots = 35;
  return c;
}

// A 720 × 300 white image with one dark pixel at its top-left corner, and
// optionally a red one at its top-right.
Bytes streamWithTopLeftDot(const char* media, bool redTopRight = false) {
  // Pixels take four bytes each, and filling them with 255 makes the image white. Clearing the
  // first three bytes blackens pixel 0 and leaves its fourth byte at 255.
  print::PrintRequest request;
  request.config = config(media);
  request.width = 720;
  request.height = 300;
  request.imageData.assign(720 * 300 * 4, 255);
  request.imageData[0] = request.imageData[1] = request.imageData[2] = 0;
  if (redTopRight) {
    // Pixel 719 ends the top row. Lowering only its second and third bytes leaves 255, 38, 38, a
    // strong red.
    request.imageData[719 * 4 + 1] = request.imageData[719 * 4 + 2] = 38;
  }
  return print::buildRasterJob(request, print::selectMediaGeometry(request.config));
}

// ADD_FAILURE records the problem without leaving the function, which the ASSERT macros cannot do
// in a function that returns a value. The test then goes on with an empty stream.
QlStream parsed(const Bytes& bytes) {
  auto result = parseQlStream(bytes);
  if (auto* problem = std::get_if<std::string>(&result)) {
    ADD_FAILURE() << *problem;
    return {};
  }
  return std::get<QlStream>(result);
}

bool dotAt(const DotLine& row, unsigned x) { return row[x / 8] & (0x80 >> (x % 8)); }

// The byte count adds up as 400 padding bytes, 42 header bytes, 300 lines of two 93-byte records
// (55800) and the final 1A: 56243.
TEST(QlInspect, DescribesTheDefaultStream) {
  const QlStream stream = parsed(streamWithTopLeftDot("CONTINUOUS_62_BLACK_RED"));
  EXPECT_EQ(describe(stream),
            "stream bytes: 56243\n"
            "invalidate bytes: 400\n"
            "initialise: yes\n"
            "command mode: 01\n"
            "status notification: 01\n"
            "valid flags: 86\n"
            "media type: 0A (continuous)\n"
            "tape width mm: 62\n"
            "label length mm: 0\n"
            "declared lines: 300\n"
            "various mode: 40 (auto cut on)\n"
            "cut every: 1\n"
            "expanded mode: 09 (cut at end on, two-colour on)\n"
            "margin dots: 35\n"
            "compression: 00\n"
            "raster lines: 300\n"
            "colour planes: 2\n"
            "printed dots: 1\n"
            "red dots: 0\n");
}

TEST(QlInspect, ImageReadsLikeTheLabel) {
  struct Case {
    const char* media;
    std::size_t lines, row;
    unsigned x;  // where the image's top-left pixel shows
  };
  // The cases cover both directions: continuous rows are mirrored back by labelImage, die-cut rows
  // are kept as sent. The expected places also fix the geometry chosen for each medium.
  for (const Case c : {Case{"CONTINUOUS_62_BLACK_RED", 300, 0, 12}, Case{"CONTINUOUS_50", 300, 0, 154},
                       Case{"DIE_CUT_52_29", 341, 35, 142}, Case{"DIE_CUT_54_29", 341, 35, 59}}) {
    const auto image = labelImage(parsed(streamWithTopLeftDot(c.media)));
    ASSERT_EQ(image.size(), c.lines) << c.media;
    for (std::size_t row = 0; row < image.size(); ++row) {
      for (unsigned x = 0; x < 720; ++x) {
        // Compares every dot, so a stray one fails as surely as a missing one. ASSERT stops at the
        // first mismatch instead of reporting up to 720 per row.
        ASSERT_EQ(dotAt(image[row], x), row == c.row && x == c.x) << c.media << " row " << row << " x " << x;
      }
    }
  }
}

TEST(QlInspect, RefusesMalformedStreams) {
  // The offsets below rely on this layout: padding up to 400, print information at 410 with its
  // line count at 417 to 420, the expanded mode value at 434, the compression command at 440 and
  // the first record at 442.
  const Bytes good = streamWithTopLeftDot("CONTINUOUS_62_BLACK_RED");
  const Bytes single = streamWithTopLeftDot("DIE_CUT_52_29");
  // Takes the bytes by value, so each case starts from an intact stream and differs in one byte.
  auto changed = [](Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes[offset] = value;
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* problem;
  };
  // Each edit follows from the layout. The count 300 is 2C 01 00 00, so 2D in its low byte gives
  // 301 and 01 in its high byte adds 16777216. The first red record starts at 442 + 93, which puts
  // its plane byte at 442 + 94 and its dots at 442 + 96; byte 88 with 0x10 is dot 707, where the
  // black dot already lies. Cutting at 415 leaves two of the ten argument bytes of the print
  // information.
  const Case cases[] = {
      {"missing 1A", Bytes(good.begin(), good.end() - 1), "does not end with the print command 1A"},
      {"bytes after 1A",
       [&] {
         Bytes b = good;
         b.push_back(0x00);
         // Even a 00, which is accepted as padding at the start, is refused here.
         return b;
       }(),
       "bytes follow the print command"},
      {"line count one more", changed(good, 417, 0x2D), "declares 301 lines, but 300 were sent"},
      {"line count in the high byte", changed(good, 420, 0x01), "declares 16777516 lines, but 300 were sent"},
      {"dot in both planes", changed(good, 442 + 96 + 88, 0x10),
       "dot 707 of line 0 is in both colour planes"},
      {"unknown command", changed(good, 440, 0x4E), "unknown command byte 4E"},
      {"unknown ESC i command", changed(good, 429, 0x42), "unknown command 1B 69 42"},
      {"compressed", changed(good, 441, 0x02), "compression mode 02 is not supported"},
      {"short record", changed(good, 444, 0x59), "carries 89 bytes, expected 90"},
      {"missing red plane", changed(good, 442 + 94, 0x01), "two first-colour records in a row"},
      {"single-colour mode with two-colour records", changed(good, 434, 0x08),
       "two-colour records are sent without two-colour mode"},
      {"two-colour mode with single-colour records", changed(single, 434, 0x01),
       "two-colour mode is set, but the lines are single-colour records"},
      {"truncated header", Bytes(good.begin(), good.begin() + 415), "ends inside command 1B 69 7A"},
      {"empty", Bytes{}, "does not end with the print command 1A"},
  };
  for (const auto& c : cases) {
    auto result = parseQlStream(c.bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
    EXPECT_THAT(std::get<std::string>(result), ::testing::HasSubstr(c.problem)) << c.name;
  }
}

// A file that cannot be opened yields no bytes, which the size checks in the tests then catch.
Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(QlInspect, WritesPbmAndPngImages) {
  const auto image = labelImage(parsed(streamWithTopLeftDot("CONTINUOUS_62_BLACK_RED")));
  // The process id keeps test processes running at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("ql_inspect_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);

  ASSERT_EQ(writePbm(dir / "label.pbm", image), std::nullopt);
  const Bytes pbm = readFile(dir / "label.pbm");
  const std::string head = "P4\n720 300\n";
  ASSERT_EQ(pbm.size(), head.size() + 300 * 90);
  EXPECT_EQ(std::string(pbm.begin(), pbm.begin() + head.size()), head);
  // Byte 1 of the row holds x = 8 to 15, so x = 12 is 0x80 >> 4 = 0x08.
  EXPECT_EQ(pbm[head.size() + 1], 0x08);  // x = 12 of row 0

  ASSERT_EQ(writePng(dir / "label.png", image), std::nullopt);
  const Bytes png = readFile(dir / "label.png");
  // The least possible size: 8 bytes of signature, 25 of IHDR, and 12 each for the framing of IDAT
  // and IEND. It also makes the fixed offsets below valid to read.
  ASSERT_GT(png.size(), 8u + 25u + 12u + 12u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  // IHDR: 720 × 300, 1 bit greyscale.
  EXPECT_EQ(Bytes(png.begin() + 12, png.begin() + 29),
            (Bytes{'I', 'H', 'D', 'R', 0, 0, 0x02, 0xD0, 0, 0, 0x01, 0x2C, 1, 0, 0, 0, 0}));
  // IDAT follows the signature and IHDR at 8 + 25 = 33. Its length is stored high byte first, and
  // its data starts 8 bytes later, at 41.
  const std::uint32_t idatLength = png[33] << 24 | png[34] << 16 | png[35] << 8 | png[36];
  // Each row unpacks to 91 bytes: the filter byte and 90 bytes of dots.
  Bytes rows(300 * 91);
  uLongf rowsSize = rows.size();
  ASSERT_EQ(uncompress(rows.data(), &rowsSize, png.data() + 41, idatLength), Z_OK);
  ASSERT_EQ(rowsSize, rows.size());
  EXPECT_EQ(rows[0], 0);     // filter byte
  // In 1-bit greyscale a set bit is white, the reverse of PBM, so 0x08 turns into 0xF7. Index 2 is
  // byte 1 of the row after the filter byte.
  EXPECT_EQ(rows[2], 0xF7);  // x = 12 black, the rest white
  EXPECT_EQ(rows[91 + 2], 0xFF);

  // The folder "missing" is never created, so the file cannot be opened. If no error came back,
  // value_or("") would make the match fail.
  EXPECT_THAT(writePbm(dir / "missing" / "label.pbm", image).value_or(""),
              ::testing::StartsWith("Could not write "));
  std::filesystem::remove_all(dir);
}

TEST(QlInspect, ShowsTheRedPlaneInRed) {
  const QlStream stream = parsed(streamWithTopLeftDot("CONTINUOUS_62_BLACK_RED", true));
  EXPECT_THAT(describe(stream), ::testing::EndsWith("printed dots: 1\nred dots: 1\n"));
  const auto black = labelImage(stream);
  const auto red = redLabelImage(stream);
  ASSERT_EQ(red.size(), 300u);
  // The outermost pixels of the top row land on columns 12 and 707, and each must appear in its
  // own plane only.
  EXPECT_TRUE(dotAt(black[0], 12) && !dotAt(black[0], 707));
  EXPECT_TRUE(dotAt(red[0], 707) && !dotAt(red[0], 12));
  // The image has a red pixel here too, but this medium gives single-colour records and so no red
  // rows.
  EXPECT_TRUE(redLabelImage(parsed(streamWithTopLeftDot("CONTINUOUS_50", true))).empty());

  const auto dir = std::filesystem::temp_directory_path() / ("ql_inspect_red_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(writePng(dir / "label.png", black, red), std::nullopt);
  const Bytes png = readFile(dir / "label.png");
  // IHDR: 720 × 300, 2-bit palette; PLTE: white, black, red.
  ASSERT_GT(png.size(), 33u + 21u);
  EXPECT_EQ(Bytes(png.begin() + 24, png.begin() + 29), (Bytes{2, 3, 0, 0, 0}));
  EXPECT_EQ(Bytes(png.begin() + 33, png.begin() + 50),
            (Bytes{0, 0, 0, 9, 'P', 'L', 'T', 'E', 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xDA, 0x20, 0x20}));
  // Skips the PLTE chunk that starts at 33: 12 bytes of framing and 9 of colours, so IDAT begins
  // at 54.
  const std::size_t idat = 33 + 12 + 9;
  const std::uint32_t idatLength = png[idat] << 24 | png[idat + 1] << 16 | png[idat + 2] << 8 | png[idat + 3];
  // Four 2-bit pixels fit in a byte, so a row is one filter byte and 720 / 4 = 180 more.
  Bytes rows(300 * 181);
  uLongf rowsSize = rows.size();
  ASSERT_EQ(uncompress(rows.data(), &rowsSize, png.data() + idat + 8, idatLength), Z_OK);
  ASSERT_EQ(rowsSize, rows.size());
  EXPECT_EQ(rows[1 + 12 / 4], 0x40);   // x = 12 black (index 1, the first of its four)
  EXPECT_EQ(rows[1 + 707 / 4], 0x02);  // x = 707 red (index 2, the last of its four)
  // White is index 0 and the filter bytes are expected to be 0, so only the bytes of the two dots
  // may differ from zero.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](std::uint8_t b) { return b != 0; }), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lindra::qlinspect
