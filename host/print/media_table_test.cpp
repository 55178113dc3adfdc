// The interface's media table lists the rolls a user can choose; the host's
// table decides how each prints. Every roll the interface offers must print
// with the tape width, label length and kind that the interface shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <tuple>

#include "print/media_geometry.h"
#include "testing/print_test_support.h"

namespace lindra::print {
namespace {

std::string readInterfaceTable() {
  std::ifstream in(LINDRA_UI_MEDIA_TABLE);
  EXPECT_TRUE(in) << "cannot read " << LINDRA_UI_MEDIA_TABLE;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

auto fieldsOf(const MediaGeometry& g) {
  return std::tuple(g.tapeWidthMm, g.labelLengthMm, g.continuous, g.twoColour, g.printWidthDots,
                    g.leftOffsetDots, g.rasterLines, g.imageLines, g.firstImageLine);
}

TEST(MediaTable, EveryInterfaceRollPrintsAsTheInterfaceShowsIt) {
  // The host prints an id it does not know on its first roll; only that roll may look like it.
  const std::string fallbackId = "CONTINUOUS_62_BLACK_RED";
  const auto unknownRoll = fieldsOf(selectMediaGeometry(testing::defaultConfig("no such roll")));
  const std::string table = readInterfaceTable();
  const std::regex row(
      R"re(\{\s*id:\s*"([^"]*)",\s*label:\s*"[^"]*",\s*widthMm:\s*(\d+),\s*lengthMm:\s*(\d+),\s*continuous:\s*(true|false),?\s*\})re");
  int rows = 0;
  for (std::sregex_iterator match(table.begin(), table.end(), row), end; match != end; ++match) {
    const std::string id = (*match)[1];
    SCOPED_TRACE("media \"" + id + "\"");
    const MediaGeometry geometry = selectMediaGeometry(testing::defaultConfig(id));
    EXPECT_EQ(int{geometry.tapeWidthMm}, std::stoi((*match)[2]));
    EXPECT_EQ(int{geometry.labelLengthMm}, std::stoi((*match)[3]));
    EXPECT_EQ(geometry.continuous, (*match)[4] == "true");
    if (id != fallbackId) {
      EXPECT_NE(fieldsOf(geometry), unknownRoll) << "the host does not know this id";
    }
    ++rows;
  }
  // A row written in another shape would be passed over: every id must match.
  const std::regex id(R"re(\bid:\s*")re");
  EXPECT_EQ(rows,
            std::distance(std::sregex_iterator(table.begin(), table.end(), id), std::sregex_iterator()));
  EXPECT_GT(rows, 0);
}

// The preview shows each label as it will print from the interface's own copy
// of the print bands; every number of it must be the host's.
TEST(MediaTable, ThePreviewsPrintBandsAreTheHosts) {
  std::ifstream in(LINDRA_SOURCE_DIR "/ui/src/render/print-band.ts");
  ASSERT_TRUE(in);
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string table = source.substr(source.find("const BANDS"));
  const std::regex row(
      R"re((\w+):\s*\{\s*name:\s*"[^"]*",\s*continuous:\s*(true|false),\s*printWidthDots:\s*(\d+),\s*)re"
      R"re(leftOffsetDots:\s*(\d+),?\s*(?:rasterLines:\s*(\d+),\s*imageLines:\s*(\d+),\s*)re"
      R"re(firstImageLine:\s*(\d+),?\s*)?\})re");
  int rows = 0;
  for (std::sregex_iterator match(table.begin(), table.end(), row), end; match != end; ++match) {
    const std::string id = (*match)[1];
    SCOPED_TRACE("media \"" + id + "\"");
    const MediaGeometry geometry = selectMediaGeometry(testing::defaultConfig(id));
    EXPECT_EQ(geometry.continuous, (*match)[2] == "true");
    EXPECT_EQ(geometry.printWidthDots, std::stoul((*match)[3]));
    EXPECT_EQ(geometry.leftOffsetDots, std::stoul((*match)[4]));
    if (!geometry.continuous) {
      ASSERT_TRUE((*match)[5].matched) << "a die-cut band names its lines";
      EXPECT_EQ(geometry.rasterLines, std::stoull((*match)[5]));
      EXPECT_EQ(geometry.imageLines, std::stoull((*match)[6]));
      EXPECT_EQ(geometry.firstImageLine, std::stoull((*match)[7]));
    }
    ++rows;
  }
  EXPECT_EQ(rows, 4) << "one band for each roll of the media table";
}

}  // namespace
}  // namespace lindra::print
