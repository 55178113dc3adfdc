#include "discovery/network_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lindra::discovery {
namespace {

std::size_t codePoints(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TEST(NetworkText, KeepsTextAndDropsControlsAndInvalidBytes) {
  struct Case {
    std::string raw;
    std::string shown;
  };
  const Case cases[] = {
      {"Brother QL-820NWB", "Brother QL-820NWB"},
      // Markup is text like any other: the interface shows it as characters.
      {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
      {"QL\r\n-820\t\x1b[31m", "QL-820[31m"},
      {std::string("a\0b", 3), "ab"},
      {"a\x7f"
       "b\xc2\x85"
       "c",
       "abc"},                                     // DEL and C1 (NEL)
      {"evil\xe2\x80\xaegnp.exe", "evilgnp.exe"},  // right-to-left override
      {"line\xe2\x80\xa8sep", "linesep"},          // U+2028
      {"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x96\xa8", "caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x96\xa8"},
      {"bad\xff\xfe", "bad\xef\xbf\xbd\xef\xbf\xbd"},            // not UTF-8: U+FFFD each
      {"over\xc0\xaflong", "over\xef\xbf\xbd\xef\xbf\xbdlong"},  // overlong '/'
      {"surrogate\xed\xa0\x80", "surrogate\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"cut\xe6\x97", "cut\xef\xbf\xbd\xef\xbf\xbd"},  // sequence cut short
      {"  padded \x01 ", "padded"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(networkText(c.raw), c.shown);
  }
}

TEST(NetworkText, KeepsAtMost128CharactersWhateverTheirBytes) {
  EXPECT_EQ(networkText(std::string(1000, 'x')), std::string(kMaxNetworkTextChars, 'x'));
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "\xf0\x9f\x96\xa8";  // four bytes each
  const std::string shown = networkText(wide);
  EXPECT_EQ(codePoints(shown), kMaxNetworkTextChars);
  EXPECT_EQ(shown.size(), 4 * kMaxNetworkTextChars);
  // Dropped characters do not count against the limit.
  EXPECT_EQ(networkText(std::string(500, '\x01') + "name"), "name");
}

}  // namespace
}  // namespace lindra::discovery
