#include "discovery/network_text.h"

#include <cstdint>
#include <optional>

#include "text/utf8.h"

namespace lindra::discovery {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point read from the front of `text`, and how many bytes it took;
// an invalid sequence gives U+FFFD for its first byte only.
std::pair<char32_t, std::size_t> readCodePoint(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  if (text.size() < length) return {kReplacement, 1};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {kReplacement, 1};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not text.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {kReplacement, 1};
  return {value, length};
}

bool isDropped(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string networkText(std::string_view raw) {
  std::string out;
  std::size_t kept = 0;
  std::size_t endWithoutSpace = 0;  // where the text ends without its trailing spaces
  while (!raw.empty() && kept < kMaxNetworkTextChars) {
    const auto [c, used] = readCodePoint(raw);
    raw.remove_prefix(used);
    if (isDropped(c) || (c == U' ' && kept == 0)) continue;
    text::appendUtf8(out, c);
    ++kept;
    if (c != U' ') endWithoutSpace = out.size();
  }
  out.resize(endWithoutSpace);
  return out;
}

}  // namespace lindra::discovery
