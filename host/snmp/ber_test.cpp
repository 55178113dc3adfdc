/*
 * Checks the BER writers and readers against byte sequences written out by hand, then against each
 * other by reading back what was written. Malformed input is run through decodeOid and BerReader,
 * where the exact fault text is compared too, so rewording a reason in the reader means changing
 * it here.
 */
#include "snmp/ber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace lindra::snmp {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The values sit on both sides of the points where one more byte is needed: 127 fits in 7F, while
// 128 needs a leading 00 to stay positive.
TEST(Ber, IntegersTakeTheirShortestFormAndReadBack) {
  const struct {
    std::int64_t value;
    Bytes content;
  } cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x00, 0x80}},
      {-1, {0xFF}},
      {-128, {0x80}},
      {-129, {0xFF, 0x7F}},
      {0x7FFFFFFF, {0x7F, 0xFF, 0xFF, 0xFF}},
      {std::numeric_limits<std::int64_t>::min(), {0x80, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Bytes out;
    appendInteger(out, c.value);
    // Two header bytes, tag and length, since no content here is longer than 8 bytes.
    ASSERT_EQ(out.size(), c.content.size() + 2);
    EXPECT_EQ(out[0], 0x02);
    EXPECT_EQ(out[1], c.content.size());
    EXPECT_EQ(Bytes(out.begin() + 2, out.end()), c.content);
    EXPECT_EQ(decodeInteger(c.content), c.value);
  }
  EXPECT_EQ(decodeInteger(Bytes{}), std::nullopt);
  // Nine bytes are one more than an int64_t can hold.
  EXPECT_EQ(decodeInteger(Bytes(9, 0x01)), std::nullopt);
}

TEST(Ber, ObjectIdentifiersRoundTripWithLargeArcs) {
  const Oid status = {1, 3, 6, 1, 4, 1, 2435, 3, 3, 9, 1, 6, 1, 0};
  Bytes out;
  appendOid(out, status);
  const Bytes expected = {0x06, 0x0E, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x93,
                          0x03, 0x03, 0x03, 0x09, 0x01, 0x06, 0x01, 0x00};
  EXPECT_EQ(out, expected);
  // Skips the tag and the one-byte length, because decodeOid takes content only.
  EXPECT_EQ(decodeOid(std::span(out).subspan(2)), status);
  EXPECT_EQ(oidText(status), "1.3.6.1.4.1.2435.3.3.9.1.6.1.0");

  // 2 and 999 share one sub-identifier, 1079, which itself takes two bytes; the last arc is the
  // largest that 32 bits hold.
  const Oid widest = {2, 999, 4294967295u};
  Bytes wide;
  appendOid(wide, widest);
  EXPECT_EQ(decodeOid(std::span(wide).subspan(2)), widest);
}

TEST(Ber, MalformedObjectIdentifiersAreRefused) {
  // In the last case 0x90 contributes 16, and four more groups shift it by 28 bits to exactly
  // 2^32, one too many.
  const Bytes cases[] = {
      {},                                    // empty
      {0x2B, 0x86},                          // the last arc never ends
      {0x2B, 0x80, 0x01},                    // a padded arc
      {0x2B, 0x90, 0x80, 0x80, 0x80, 0x00},  // an arc beyond 32 bits
  };
  for (const Bytes& content : cases) EXPECT_EQ(decodeOid(content), std::nullopt);
  // The first byte yields two arcs, so n bytes give n + 1: 129 bytes make 130 arcs and are
  // refused, 127 make exactly 128 and pass.
  EXPECT_EQ(decodeOid(Bytes(kMaxOidArcs + 1, 0x01)), std::nullopt);
  EXPECT_TRUE(decodeOid(Bytes(kMaxOidArcs - 1, 0x01)).has_value());
}

TEST(Ber, LengthsAreCheckedBeforeAnythingIsRead) {
  const struct {
    Bytes bytes;
    const char* fault;
  } cases[] = {
      {{0x04}, "the value is cut short"},
      {{0x04, 0x03, 'a', 'b'}, "the value claims 3 bytes, but 2 follow"},
      {{0x04, 0x80, 0x00, 0x00}, "the value has an indefinite length"},
      {{0x04, 0x83, 0x01, 0x00, 0x00}, "the value claims a length beyond any answer"},
      {{0x04, 0x82, 0xFF}, "the value is cut short"},
      {{0x04, 0x82, 0xFF, 0xFF, 0x00}, "the value claims 65535 bytes, but 1 follow"},
      {{0x1F, 0x01, 0x00}, "the value has a multi-byte tag"},
      {{0x02, 0x01, 0x00}, "the value has the wrong type"},
  };
  // The 0x1F case also has the wrong tag, yet reports the multi-byte tag, because that check comes
  // before the comparison with the expected one.
  for (const auto& c : cases) {
    BerReader reader(c.bytes);
    EXPECT_EQ(reader.next(tag::kOctetString, "the value"), std::nullopt);
    EXPECT_EQ(reader.fault(), c.fault);
    EXPECT_TRUE(reader.atEnd());  // nothing more is read after a fault
  }
}

TEST(Ber, LongLengthsAreWrittenAndReadAndStrayBytesAreFound) {
  Bytes out;
  appendOctetString(out, Bytes(300, 0xAB));
  ASSERT_EQ(out.size(), 304u);
  // 300 is 0x012C, so the header takes four bytes: tag, 0x82 and two length digits.
  EXPECT_EQ((Bytes{out[0], out[1], out[2], out[3]}), (Bytes{0x04, 0x82, 0x01, 0x2C}));
  // Added before the reader is built, since growing the vector could move the bytes that the
  // reader's span points to.
  out.push_back(0x00);
  BerReader reader(out);
  const auto element = reader.next(tag::kOctetString, "the value");
  ASSERT_TRUE(element);
  EXPECT_EQ(element->content.size(), 300u);
  EXPECT_FALSE(reader.expectEnd("the value"));
  EXPECT_EQ(reader.fault(), "1 stray bytes follow the value");
}

}  // namespace
}  // namespace lindra::snmp
