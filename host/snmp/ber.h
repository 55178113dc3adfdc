#pragma once
// The part of BER (X.690) that SNMP's messages use: one-byte tags, definite
// lengths, INTEGER, OCTET STRING, NULL and OBJECT IDENTIFIER. The reader
// takes network input: every length is checked against the bytes that are
// there and against fixed limits before anything is read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lindra::snmp {

namespace tag {
inline constexpr std::uint8_t kInteger = 0x02;
inline constexpr std::uint8_t kOctetString = 0x04;
inline constexpr std::uint8_t kNull = 0x05;
inline constexpr std::uint8_t kObjectId = 0x06;
inline constexpr std::uint8_t kSequence = 0x30;
}  // namespace tag

// An object identifier as its arcs: 1.3.6.1 is {1, 3, 6, 1}.
using Oid = std::vector<std::uint32_t>;

// Longer identifiers than this are refused; SNMP's own limit is 128 arcs.
inline constexpr std::size_t kMaxOidArcs = 128;

// "1.3.6.1.2.1.1.1.0"
std::string oidText(const Oid& oid);

// One element: its tag and its content bytes (inside the buffer read).
struct Element {
  std::uint8_t tag = 0;
  std::span<const std::uint8_t> content;
};

// Reads the elements of one buffer (a message, or the content of a
// constructed element) one after the other. The first fault ends the reading
// and is kept as a one-line reason.
class BerReader {
 public:
  explicit BerReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}

  // The next element, which must carry `expected` as its tag.
  std::optional<Element> next(std::uint8_t expected, const char* what);
  // The next element whatever its tag.
  std::optional<Element> next(const char* what);

  bool atEnd() const { return rest_.empty(); }
  // Fails when bytes are left after the last element.
  bool expectEnd(const char* what);

  const std::string& fault() const { return fault_; }

 private:
  bool fail(std::string reason);

  std::span<const std::uint8_t> rest_;
  std::string fault_;
};

// Content decoders; std::nullopt when the content is not a valid encoding.
// Integers longer than 8 bytes, and unsigned overflows, are refused.
std::optional<std::int64_t> decodeInteger(std::span<const std::uint8_t> content);
std::optional<Oid> decodeOid(std::span<const std::uint8_t> content);

// Writers: each appends one whole element.
void appendElement(std::vector<std::uint8_t>& out, std::uint8_t tag, std::span<const std::uint8_t> content);
void appendInteger(std::vector<std::uint8_t>& out, std::int64_t value);
void appendOctetString(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);
void appendNull(std::vector<std::uint8_t>& out);
void appendOid(std::vector<std::uint8_t>& out, const Oid& oid);

}  // namespace lindra::snmp
