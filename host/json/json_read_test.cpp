/*
 * Feeds JSON texts to the typed readers and compares the reason each gives, word for word, with
 * the expected message; no reason means the read succeeded. The texts go through readText with a
 * lambda that binds one reader to a local of the test, so the value read is checked after the
 * reason. The last test covers quote, which goes the other way, from text to JSON.
 */
#include "json/json_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testing/json_value.h"

namespace lindra::json {
namespace {

struct ReadCase {
  const char* json;
  // Also selects the check: value is compared only when this is null, so rows that expect a
  // refusal leave value at its default.
  const char* reason;  // nullptr: read succeeds
  std::uint64_t value = 0;
};

// The reason read(value) gives for `text`, or nothing when it reads.
template <typename Read>
Reason readText(const std::string& text, Read read) {
  const Outcome outcome = testing::readJsonValue(text, read);
  // Non-fatal on purpose: gtest's fatal macros return without a value and don't compile in a
  // function that returns one. The reason is still returned, so the caller's comparison runs as
  // well.
  if (outcome.error) ADD_FAILURE() << "fixture is not JSON: " << text;
  return outcome.reason;
}

// The notation decides, not the value: 1e2 is whole and in range, yet refused as a floating point,
// and its message shows the parsed double, 100.0. "-0" is an integer and reads as 0.
TEST(JsonReadTest, UnsignedReadersAcceptOnlyWholeNumbersInRange) {
  struct Case {
    const char* type;
    ReadCase read;
  };
  const Case cases[] = {
      {"u16", {"0", nullptr, 0}},
      {"u16", {"9100", nullptr, 9100}},
      {"u16", {"65535", nullptr, 65535}},
      {"u16", {"-0", nullptr, 0}},
      {"u16", {"65536", "invalid value: integer `65536`, expected u16"}},
      {"u16", {"70000", "invalid value: integer `70000`, expected u16"}},
      {"u16", {"-1", "invalid value: integer `-1`, expected u16"}},
      {"u16", {"9100.5", "invalid type: floating point `9100.5`, expected u16"}},
      {"u16", {"9100.0", "invalid type: floating point `9100.0`, expected u16"}},
      {"u16", {"1e2", "invalid type: floating point `100.0`, expected u16"}},
      {"u16", {"null", "invalid type: null, expected u16"}},
      {"u16", {"\"9100\"", "invalid type: string \"9100\", expected u16"}},
      {"u16", {"true", "invalid type: boolean `true`, expected u16"}},
      {"u16", {"[9100]", "invalid type: sequence, expected u16"}},
      {"u16", {"{\"port\":9100}", "invalid type: map, expected u16"}},
      {"u32", {"4294967295", nullptr, 4294967295u}},
      {"u32", {"4294967296", "invalid value: integer `4294967296`, expected u32"}},
      {"u64", {"18446744073709551615", nullptr, 18446744073709551615u}},
      {"u64", {"-9223372036854775808", "invalid value: integer `-9223372036854775808`, expected u64"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.read.json);
    Reason reason;
    std::uint64_t got = 0;
    // Wrapped in std::string to compare the characters; two const char* would compare addresses. A
    // type name other than u16 or u32 falls through to readU64.
    if (std::string(c.type) == "u16") {
      // The reader takes a reference to its exact width, so the value lands in a local of that
      // type and is widened into got.
      std::uint16_t v = 0;
      reason = readText(c.read.json, [&](Value value) { return readU16(value, v); });
      got = v;
    } else if (std::string(c.type) == "u32") {
      std::uint32_t v = 0;
      reason = readText(c.read.json, [&](Value value) { return readU32(value, v); });
      got = v;
    } else {
      reason = readText(c.read.json, [&](Value value) { return readU64(value, got); });
    }
    if (c.read.reason == nullptr) {
      EXPECT_EQ(reason, std::nullopt);
      EXPECT_EQ(got, c.read.value);
    } else {
      EXPECT_EQ(reason, std::optional<std::string>(c.read.reason));
    }
  }
}

TEST(JsonReadTest, StringBoolAndFloatReaders) {
  std::string text;
  auto string = [&](Value value) { return readString(value, text); };
  EXPECT_EQ(readText(R"("a\"b\u00fc\n")", string), std::nullopt);
  EXPECT_EQ(text, "a\"b\xC3\xBC\n");
  EXPECT_EQ(readText("12", string), "invalid type: integer `12`, expected a string");
  EXPECT_EQ(readText("null", string), "invalid type: null, expected a string");

  bool flag = false;
  auto boolean = [&](Value value) { return readBool(value, flag); };
  EXPECT_EQ(readText("true", boolean), std::nullopt);
  EXPECT_TRUE(flag);
  EXPECT_EQ(readText("\"true\"", boolean), "invalid type: string \"true\", expected a boolean");
  EXPECT_EQ(readText("1", boolean), "invalid type: integer `1`, expected a boolean");

  double number = 0;
  auto f64 = [&](Value value) { return readF64(value, number); };
  EXPECT_EQ(readText("0.5", f64), std::nullopt);
  EXPECT_EQ(number, 0.5);
  EXPECT_EQ(readText("-3", f64), std::nullopt);
  EXPECT_EQ(number, -3.0);
  // A double can't hold 2^64 - 1: the converted integer and the literal below both round to 2^64,
  // so exact equality holds.
  EXPECT_EQ(readText("18446744073709551615", f64), std::nullopt);
  EXPECT_EQ(number, 18446744073709551615.0);
  EXPECT_EQ(readText("\"1\"", f64), "invalid type: string \"1\", expected f64");
}

// Every valid JSON number reads as a number, however large or long; what a
// field cannot hold is refused as out of range, never as text that is not JSON.
TEST(JsonReadTest, NumbersBeyond64BitsOrADoubleAreNumbers) {
  struct Case {
    const char* json;
    const char* u16Reason;
    std::optional<double> f64;  // nullopt: refused, f64Reason says how
    const char* f64Reason = nullptr;
  };
  const Case cases[] = {
      {"100000000000000000000", "invalid value: integer `100000000000000000000`, expected u16", 1e20},
      {"-100000000000000000000", "invalid value: integer `-100000000000000000000`, expected u16", -1e20},
      {"18446744073709551616", "invalid value: integer `18446744073709551616`, expected u16",
       18446744073709551616.0},
      {"-9223372036854775809", "invalid value: integer `-9223372036854775809`, expected u16",
       -9223372036854775809.0},
      {"1e400", "invalid type: floating point `1e400`, expected u16", std::nullopt,
       "invalid value: floating point `1e400`, expected f64"},
      {"-1.5E+999", "invalid type: floating point `-1.5E+999`, expected u16", std::nullopt,
       "invalid value: floating point `-1.5E+999`, expected f64"},
      {"1e-400", "invalid type: floating point `0.0`, expected u16", 0.0},
      {"-0.001e-99999999999999999999", "invalid type: floating point `-0.0`, expected u16", -0.0},
      {"25e-0000000000000000000001", "invalid type: floating point `2.5`, expected u16", 2.5},
      {"0.0000000000000000000000001e+99999999999999999999",
       "invalid type: floating point `0.0000000000000000000000001e+99999999...`, expected u16", std::nullopt,
       "invalid value: floating point `0.0000000000000000000000001e+99999999...`, expected f64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::uint16_t port = 0;
    EXPECT_EQ(readText(c.json, [&](Value value) { return readU16(value, port); }),
              std::optional<std::string>(c.u16Reason));
    // Starts at a value no row expects, so a reader that reports success without writing fails
    // even the zero rows.
    double number = 7;
    const Reason reason = readText(c.json, [&](Value value) { return readF64(value, number); });
    if (c.f64) {
      EXPECT_EQ(reason, std::nullopt);
      EXPECT_EQ(number, *c.f64);
      // Needed because -0.0 == 0.0 is true: the comparison above can't tell a lost sign.
      EXPECT_EQ(std::signbit(number), std::signbit(*c.f64));
    } else {
      EXPECT_EQ(reason, std::optional<std::string>(c.f64Reason));
    }
  }
  // A digit string too long for any message is shown cut short.
  std::string text;
  // The message keeps 37 characters and adds three dots, 40 in all.
  EXPECT_EQ(readText(std::string(500, '9'), [&](Value value) { return readString(value, text); }),
            "invalid type: integer `" + std::string(37, '9') + "...`, expected a string");
}

TEST(JsonReadTest, QuoteGivesValidJsonForAnyText) {
  EXPECT_EQ(quote("plain"), "\"plain\"");
  EXPECT_EQ(quote("a\"b\\c\n\t\x01"), R"("a\"b\\c\n\t\u0001")");
  EXPECT_EQ(quote("\xC3\xBC"), "\"\xC3\xBC\"");
  // The explicit length keeps the NUL inside the text; built from the pointer alone, the string
  // would end after "a".
  EXPECT_EQ(quote(std::string("a\0b", 3)), R"("a\u0000b")");
  // Bytes that are not UTF-8 (a path can hold them) become replacement characters.
  EXPECT_EQ(quote("x\xFFy"), "\"x\xEF\xBF\xBDy\"");
}

}  // namespace
}  // namespace lindra::json
