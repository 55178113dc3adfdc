// The page refuses, before drawing, every label the host would refuse: both
// sides take the limits from the printer model, ui/src/printer/printer-model.json.
#include "print/print_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace lindra::print {
namespace {

TEST(PrintLimits, AreTheModelFilesAndMeanWhatTheySay) {
  std::ifstream in(LINDRA_PRINTER_MODEL_JSON);
  ASSERT_TRUE(in) << "cannot read " << LINDRA_PRINTER_MODEL_JSON;
  const nlohmann::json limits = nlohmann::json::parse(in).at("limits");
  EXPECT_EQ(kMaxImageBytes, limits.at("maxImageBytes").get<std::uint64_t>());
  EXPECT_EQ(kMaxContinuousLines, limits.at("maxContinuousLines").get<std::uint64_t>());
  // 64 MiB of RGBA; 1 m of tape at 300 dots per inch.
  EXPECT_EQ(kMaxImageBytes, std::uint64_t{64} * 1024 * 1024);
  EXPECT_EQ(kMaxContinuousLines, static_cast<std::uint64_t>(std::lround(1000.0 / 25.4 * 300)));
}

}  // namespace
}  // namespace lindra::print
