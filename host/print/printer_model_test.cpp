// The printer model is written once, in ui/src/printer/printer-model.json; the
// host's copy is generated from it at configure time. These read the file as
// the interface does and check that the generated rows are its rows and print
// as they say.
#include "print/printer_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "print/media_geometry.h"
#include "testing/print_test_support.h"

namespace lindra::print {
namespace {

nlohmann::json readModel() {
  std::ifstream in(LINDRA_PRINTER_MODEL_JSON);
  EXPECT_TRUE(in) << "cannot read " << LINDRA_PRINTER_MODEL_JSON;
  return nlohmann::json::parse(in);
}

// A row's line counts: given on die-cut rows, 0 on continuous ones (their lines
// come from the label's height).
std::uint64_t lines(const nlohmann::json& row, const char* key) { return row.value(key, std::uint64_t{0}); }

TEST(PrinterModel, TheGeneratedRowsAreTheModelFilesRowsInItsOrder) {
  const nlohmann::json file = readModel();
  const nlohmann::json& media = file.at("media");
  ASSERT_EQ(media.size(), model::kMediaRows.size());
  std::set<std::string> ids;
  for (std::size_t i = 0; i < media.size(); ++i) {
    const nlohmann::json& row = media[i];
    const model::MediaRow& generated = model::kMediaRows[i];
    SCOPED_TRACE("media row " + std::to_string(i));
    EXPECT_EQ(generated.id, row.at("id").get<std::string>());
    EXPECT_TRUE(ids.insert(std::string(generated.id)).second) << "ids are unique";
    EXPECT_EQ(generated.name, row.at("name").get<std::string>());
    EXPECT_EQ(int{generated.tapeWidthMm}, row.at("tapeWidthMm").get<int>());
    EXPECT_EQ(int{generated.labelLengthMm}, row.at("labelLengthMm").get<int>());
    EXPECT_EQ(generated.continuous, row.at("continuous").get<bool>());
    EXPECT_EQ(generated.twoColour, row.at("twoColour").get<bool>());
    EXPECT_EQ(generated.printWidthDots, row.at("printWidthDots").get<std::uint32_t>());
    EXPECT_EQ(generated.leftOffsetDots, row.at("leftOffsetDots").get<std::uint32_t>());
    EXPECT_EQ(generated.rasterLines, lines(row, "rasterLines"));
    EXPECT_EQ(generated.imageLines, lines(row, "imageLines"));
    EXPECT_EQ(generated.firstImageLine, lines(row, "firstImageLine"));
  }
  EXPECT_EQ(model::kMediaRows[model::kUnknownMediaRow].id, file.at("unknownMedia").get<std::string>());
  EXPECT_EQ(model::kHeadDots, file.at("headDots").get<std::uint32_t>());
  const nlohmann::json& dark = file.at("darkDot");
  EXPECT_EQ(model::kDarkDot.minAlpha, dark.at("minAlpha").get<std::uint32_t>());
  EXPECT_EQ(model::kDarkDot.redWeight, dark.at("redWeight").get<std::uint32_t>());
  EXPECT_EQ(model::kDarkDot.greenWeight, dark.at("greenWeight").get<std::uint32_t>());
  EXPECT_EQ(model::kDarkDot.blueWeight, dark.at("blueWeight").get<std::uint32_t>());
  EXPECT_EQ(model::kDarkDot.maxWeightedSum, dark.at("maxWeightedSum").get<std::uint32_t>());
  const nlohmann::json& red = file.at("redDot");
  EXPECT_EQ(model::kRedDot.minAlpha, red.at("minAlpha").get<std::uint32_t>());
  EXPECT_EQ(model::kRedDot.minRed, red.at("minRed").get<std::int32_t>());
  EXPECT_EQ(model::kRedDot.minRedLead, red.at("minRedLead").get<std::int32_t>());
  EXPECT_EQ(model::kRedDot.hueSpread, red.at("hueSpread").get<std::int32_t>());
}

// Every roll the interface offers (every row of the file) prints with its own
// row's tape width, label length, kind and band: none falls through to the
// row of unknown ids.
TEST(PrinterModel, EveryRowOfTheFilePrintsAsItsRowSays) {
  const nlohmann::json media = readModel().at("media");
  ASSERT_FALSE(media.empty());
  for (const nlohmann::json& row : media) {
    const std::string id = row.at("id");
    SCOPED_TRACE("media \"" + id + "\"");
    const MediaGeometry g = selectMediaGeometry(testing::defaultConfig(id));  // 300 dpi, 1 inch
    const bool continuous = row.at("continuous");
    EXPECT_EQ(int{g.tapeWidthMm}, row.at("tapeWidthMm").get<int>());
    EXPECT_EQ(int{g.labelLengthMm}, row.at("labelLengthMm").get<int>());
    EXPECT_EQ(g.continuous, continuous);
    EXPECT_EQ(g.twoColour, row.at("twoColour").get<bool>());
    EXPECT_EQ(g.printWidthDots, row.at("printWidthDots").get<std::uint32_t>());
    EXPECT_EQ(g.leftOffsetDots, row.at("leftOffsetDots").get<std::uint32_t>());
    EXPECT_EQ(g.rasterLines, continuous ? 300u : lines(row, "rasterLines"));
    EXPECT_EQ(g.imageLines, continuous ? 300u : lines(row, "imageLines"));
    EXPECT_EQ(g.firstImageLine, continuous ? 0u : lines(row, "firstImageLine"));
  }
}

}  // namespace
}  // namespace lindra::print
