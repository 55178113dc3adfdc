// The page refuses, before drawing, every label the host would refuse: both
// sides must hold the same limits.
#include "print/print_limits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace lindra::print {
namespace {

// The integer an exported constant of the page's print limits is set to
// (products such as "64 * 1024 * 1024" are multiplied out).
std::uint64_t pageConstant(const std::string& source, const std::string& name) {
  const std::regex declaration("export const " + name + " = ([0-9 *_]+);");
  std::smatch match;
  if (!std::regex_search(source, match, declaration)) {
    ADD_FAILURE() << name << " not found in the page's print limits";
    return 0;
  }
  std::uint64_t value = 1;
  const std::string expression = match[1];
  const std::regex factor("[0-9_]+");
  for (std::sregex_iterator it(expression.begin(), expression.end(), factor), end; it != end; ++it) {
    std::string digits = it->str();
    std::erase(digits, '_');
    value *= std::stoull(digits);
  }
  return value;
}

TEST(PrintLimits, ThePageRefusesWhatTheHostRefuses) {
  const std::string path = std::string(LINDRA_SOURCE_DIR) + "/ui/src/workspace/print-limits.ts";
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path;
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(pageConstant(source, "MAX_PRINT_IMAGE_BYTES"), kMaxImageBytes);
  EXPECT_EQ(pageConstant(source, "MAX_CONTINUOUS_LINES"), kMaxContinuousLines);
}

}  // namespace
}  // namespace lindra::print
