/*
 * Turns integers, octet strings and object identifiers into tag-length-content bytes and back.
 * BerReader walks a borrowed buffer: a successful next() cuts one element off the front of rest_,
 * and the caller hands its content to a decoder or to a second reader for nested elements. The
 * first fault is kept and empties rest_, so callers may make several reads and check once. The
 * writers go the other way and all end in appendElement, which needs the finished content because
 * the length stands before it.
 */
#include "snmp/ber.h"

#include <limits>
#include <utility>

namespace lindra::snmp {

namespace {

// SNMP messages here are small; a length beyond two bytes' worth cannot
// belong to an answer this program takes.
constexpr std::size_t kMaxLengthBytes = 2;

// Below 128 the length is its own single byte. Otherwise a byte 0x80 | count comes first, then the
// digits, most significant first: 300 (0x12C) becomes 82 01 2C. The loop collects digits from the
// low end, so they are written out backwards.
void appendLength(std::vector<std::uint8_t>& out, std::size_t length) {
  if (length < 0x80) {
    out.push_back(static_cast<std::uint8_t>(length));
    return;
  }
  std::uint8_t digits[sizeof(std::size_t)];
  std::size_t count = 0;
  for (std::size_t rest = length; rest != 0; rest >>= 8) digits[count++] = static_cast<std::uint8_t>(rest);
  out.push_back(static_cast<std::uint8_t>(0x80 | count));
  while (count > 0) out.push_back(digits[--count]);
}

// Base 128, high group first, with the top bit set on every byte but the last: 2435 is 19 * 128 +
// 3 and becomes 93 03. Ten groups hold 70 bits, enough for a full 64-bit arc. The do loop gives
// arc 0 its one byte.
void appendArc(std::vector<std::uint8_t>& out, std::uint64_t arc) {
  std::uint8_t groups[10];
  std::size_t count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(arc & 0x7F);
    arc >>= 7;
  } while (arc != 0);
  while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

}  // namespace

std::string oidText(const Oid& oid) {
  std::string text;
  for (const std::uint32_t arc : oid) {
    if (!text.empty()) text += '.';
    text += std::to_string(arc);
  }
  return text;
}

bool BerReader::fail(std::string reason) {
  // Later faults are mostly consequences of the first, so the first reason stays.
  if (fault_.empty()) fault_ = std::move(reason);
  rest_ = {};
  return false;
}

std::optional<Element> BerReader::next(const char* what) {
  if (!fault_.empty()) return std::nullopt;
  if (rest_.size() < 2) {
    fail(std::string(what) + " is cut short");
    return std::nullopt;
  }
  // Five set low bits announce a tag number that continues in further bytes.
  const std::uint8_t tagByte = rest_[0];
  if ((tagByte & 0x1F) == 0x1F) {
    fail(std::string(what) + " has a multi-byte tag");
    return std::nullopt;
  }
  std::size_t offset = 1;
  std::size_t length = rest_[offset++];
  if (length & 0x80) {
    const std::size_t lengthBytes = length & 0x7F;
    if (lengthBytes == 0) {
      fail(std::string(what) + " has an indefinite length");
      return std::nullopt;
    }
    if (lengthBytes > kMaxLengthBytes) {
      fail(std::string(what) + " claims a length beyond any answer");
      return std::nullopt;
    }
    // offset never exceeds the size here, so the subtraction cannot wrap; adding the claimed
    // length to offset is avoided.
    if (rest_.size() - offset < lengthBytes) {
      fail(std::string(what) + " is cut short");
      return std::nullopt;
    }
    length = 0;
    for (std::size_t i = 0; i < lengthBytes; ++i) length = (length << 8) | rest_[offset++];
  }
  if (rest_.size() - offset < length) {
    fail(std::string(what) + " claims " + std::to_string(length) + " bytes, but " +
         std::to_string(rest_.size() - offset) + " follow");
    return std::nullopt;
  }
  Element element{tagByte, rest_.subspan(offset, length)};
  rest_ = rest_.subspan(offset + length);
  return element;
}

std::optional<Element> BerReader::next(std::uint8_t expected, const char* what) {
  auto element = next(what);
  // The element is already consumed at this point, but fail() drops the rest as well.
  if (element && element->tag != expected) {
    fail(std::string(what) + " has the wrong type");
    return std::nullopt;
  }
  return element;
}

bool BerReader::expectEnd(const char* what) {
  // A failed reader has an empty rest_, so without this test it would pass as properly ended.
  if (!fault_.empty()) return false;
  if (!rest_.empty()) return fail(std::to_string(rest_.size()) + " stray bytes follow " + what);
  return true;
}

std::optional<std::int64_t> decodeInteger(std::span<const std::uint8_t> content) {
  if (content.empty() || content.size() > 8) return std::nullopt;
  // Two's complement, most significant byte first.
  std::uint64_t bits = (content[0] & 0x80) ? std::numeric_limits<std::uint64_t>::max() : 0;
  // Starting from all ones extends the sign of a short negative number: FF 7F ends as ...FF7F,
  // which is -129.
  for (const std::uint8_t byte : content) bits = (bits << 8) | byte;
  return static_cast<std::int64_t>(bits);
}

std::optional<Oid> decodeOid(std::span<const std::uint8_t> content) {
  if (content.empty()) return std::nullopt;
  Oid oid;
  std::uint64_t arc = 0;
  bool inArc = false;
  for (const std::uint8_t byte : content) {
    if (!inArc && byte == 0x80) return std::nullopt;  // a padded arc is no valid encoding
    arc = (arc << 7) | (byte & 0x7F);
    // Checked after every byte, so arc is below 2^32 before each shift and the 64-bit value cannot
    // overflow.
    if (arc > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    inArc = (byte & 0x80) != 0;
    if (inArc) continue;
    if (oid.empty()) {
      // The first sub-identifier carries the first two arcs.
      const std::uint64_t first = arc < 40 ? 0 : arc < 80 ? 1 : 2;
      oid.push_back(static_cast<std::uint32_t>(first));
      // 0x2B is 43, which gives 1 and 3; 1079 gives 2 and 999, since only a first arc of 2 may
      // have a second arc above 39.
      oid.push_back(static_cast<std::uint32_t>(arc - first * 40));
    } else {
      oid.push_back(static_cast<std::uint32_t>(arc));
    }
    if (oid.size() > kMaxOidArcs) return std::nullopt;
    arc = 0;
  }
  if (inArc) return std::nullopt;  // the last arc never ended
  return oid;
}

void appendElement(std::vector<std::uint8_t>& out, std::uint8_t tagByte,
                   std::span<const std::uint8_t> content) {
  out.push_back(tagByte);
  appendLength(out, content.size());
  out.insert(out.end(), content.begin(), content.end());
}

void appendInteger(std::vector<std::uint8_t>& out, std::int64_t value) {
  std::uint8_t bytes[8];
  auto bits = static_cast<std::uint64_t>(value);
  for (int i = 7; i >= 0; --i) {
    bytes[i] = static_cast<std::uint8_t>(bits);
    bits >>= 8;
  }
  // The shortest form: drop leading bytes that only repeat the sign.
  std::size_t start = 0;
  // 128 keeps its zero byte (00 80), because 80 alone would read as -128. Stopping at 7 leaves one
  // byte for 0 and -1.
  while (start < 7 && ((bytes[start] == 0x00 && !(bytes[start + 1] & 0x80)) ||
                       (bytes[start] == 0xFF && (bytes[start + 1] & 0x80)))) {
    ++start;
  }
  appendElement(out, tag::kInteger, std::span<const std::uint8_t>(bytes + start, 8 - start));
}

void appendOctetString(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  appendElement(out, tag::kOctetString, bytes);
}

void appendNull(std::vector<std::uint8_t>& out) { appendElement(out, tag::kNull, {}); }

void appendOid(std::vector<std::uint8_t>& out, const Oid& oid) {
  std::vector<std::uint8_t> content;
  if (oid.size() >= 2) {
    // Widened before multiplying, so that large 32-bit arcs do not wrap.
    appendArc(content, std::uint64_t{oid[0]} * 40 + oid[1]);
    for (std::size_t i = 2; i < oid.size(); ++i) appendArc(content, oid[i]);
  } else if (oid.size() == 1) {
    appendArc(content, std::uint64_t{oid[0]} * 40);
  }
  appendElement(out, tag::kObjectId, content);
}

}  // namespace lindra::snmp
