/*
 * Converts byte by byte: a table gives the code points for 0x80 to 0x9F, and any other byte is its
 * own code point.
 */
#include "settings/text_encoding.h"

#include <array>
#include <cstdint>

#include "text/utf8.h"

namespace lindra {

namespace {

// Code points of the bytes 0x80..0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Only an estimate: one byte can become up to three, and the string grows if needed.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    text::appendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t{byte});
  }
  return out;
}

}  // namespace lindra
