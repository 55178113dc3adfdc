// The checks an image must pass before anything is converted.
#include "print/request_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "print/print_limits.h"
#include "testing/print_test_support.h"

namespace lindra::print {
namespace {

// The byte count is stated apart from the two sides so that a row can make them disagree; a
// nullopt message means that the request must pass.
struct CheckCase {
  std::string name;
  std::uint64_t width;
  std::uint64_t height;
  std::size_t bytes;
  std::optional<std::string> message;
};

// The wrapping row depends on the overflow check: 2^32 times 2^30 times 4 is 2^64, which would
// wrap to 0 and match its empty image. A width of 2^62 - 1 is the largest whose byte count still
// fits, so that row gets as far as the size comparison.
TEST(PrintRequestCheck, RefusesEmptyMismatchedAndOversizedImages) {
  const CheckCase cases[] = {
      {"default size", 720, 300, 864000, std::nullopt},
      {"one byte short", 720, 300, 863999,
       "The label preview image has 863999 bytes, but 864000 were expected."},
      {"one byte over", 720, 300, 864001,
       "The label preview image has 864001 bytes, but 864000 were expected."},
      {"width 0 with bytes", 0, 300, 864000, "The label preview image is empty."},
      {"height 0", 720, 0, 0, "The label preview image is empty."},
      {"largest size that fits in 64 bits", (std::uint64_t{1} << 62) - 1, 1, 4,
       "The label preview image has 4 bytes, but 18446744073709551612 were expected."},
      {"size beyond 64 bits", std::uint64_t{1} << 62, 1, 4,
       "The label preview image (4611686018427387904 by 1 pixels) is too large to print."},
      {"product wraps to a small number", std::uint64_t{1} << 32, std::uint64_t{1} << 30, 0,
       "The label preview image (4294967296 by 1073741824 pixels) is too large to print."},
      {"image beyond the byte limit", kMaxImageBytes / 4 + 1, 1, kMaxImageBytes + 4,
       "The label preview image has 67108868 bytes, more than the 67108864 a label may have."},
  };
  for (const auto& c : cases) {
    PrintRequest request;
    request.config = testing::defaultConfig();
    request.width = c.width;
    request.height = c.height;
    // Just the length of the buffer is compared, so the fill value has no bearing on the result.
    request.imageData.assign(c.bytes, 255);
    EXPECT_EQ(checkPrintRequest(request, selectMediaGeometry(request.config)), c.message) << c.name;
  }
}

// At 300 lines an inch, 39.37 inches come to 11811 lines and just fit, while 11812.0 / 300 is one
// line over. The die-cut row passes even at 1e300 inches because the limit applies to continuous
// media.
TEST(PrintRequestCheck, RefusesContinuousLabelsLongerThanOneMetre) {
  struct LengthCase {
    const char* media;
    double inches;
    std::optional<std::string> message;
  };
  const LengthCase cases[] = {
      {"CONTINUOUS_62_BLACK_RED", 39.37, std::nullopt},  // 11811 lines
      {"CONTINUOUS_50", 11812.0 / 300,
       "The label would be 11812 raster lines long, but continuous labels may "
       "have at most 11811 (1 m of tape)."},
      {"CONTINUOUS_62_BLACK_RED", 1e300,
       "The label would be more than 18446744073709551615 raster lines long, but continuous labels may have "
       "at most 11811 (1 m of tape)."},
      {"DIE_CUT_54_29", 1e300, std::nullopt},  // always 341 lines
  };
  for (const auto& c : cases) {
    LabelConfig config = testing::defaultConfig(c.media);
    config.designHeightInches = c.inches;
    // The small white image has to pass the image checks, which run first, or the length would not
    // decide the result.
    EXPECT_EQ(checkPrintRequest(testing::whiteRequest(config, 2, 2), selectMediaGeometry(config)), c.message)
        << c.media << " " << c.inches;
  }
}

}  // namespace
}  // namespace lindra::print
