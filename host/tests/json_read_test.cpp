/*
 * Checks the typed JSON readers, the document parser and the string quoter against exact values
 * and exact refusal texts. A reader takes a parsed element and an output variable and returns an
 * optional text: empty when the value was stored, otherwise the reason it was refused. Ordinary
 * fixtures go through a small parse helper, while fixtures with numbers that simdjson itself
 * cannot hold go through parseDocument. Elements point into the memory of their parser, so the
 * parser has to outlive them, and parsing again with it ends the life of the earlier ones.
 */
#include "json_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lindra::json {
namespace {

// A row with a reason leaves value at 0, which is then not compared.
struct ReadCase {
  const char* json;
  const char* reason;  // nullptr: read succeeds
  std::uint64_t value = 0;
};

// value() throws simdjson's error when the text is not valid JSON, so a broken fixture stops the
// test instead of passing as a refusal.
simdjson::dom::element parse(simdjson::dom::parser& parser, const std::string& text) {
  return parser.parse(text).value();
}

TEST(JsonReadTest, UnsignedReadersAcceptOnlyWholeNumbersInRange) {
  struct Case {
    const char* type;
    ReadCase read;
  };
  // The rows stand on both sides of each limit: 65535 fits u16 and 65536 does not. How a number is
  // written decides its type: 9100.0 and 1e2 are whole, yet count as floating point and are
  // refused, and 1e2 is shown by its value as 100.0. A lone minus sign does not make a zero
  // negative, so -0 reads as 0.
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
  simdjson::dom::parser parser;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.read.json);
    const Element value = parse(parser, c.read.json);
    Reason reason;
    std::uint64_t got = 0;
    // Each width has its own reader and output type; the result is widened to 64 bits so that one
    // comparison below serves all three.
    if (std::string(c.type) == "u16") {
      std::uint16_t v = 0;
      reason = readU16(value, v);
      got = v;
    } else if (std::string(c.type) == "u32") {
      std::uint32_t v = 0;
      reason = readU32(value, v);
      got = v;
    } else {
      reason = readU64(value, got);
    }
    // The output variable is compared after a successful read alone, so these rows promise nothing
    // about what a refusal leaves in it.
    if (c.read.reason == nullptr) {
      EXPECT_EQ(reason, std::nullopt);
      EXPECT_EQ(got, c.read.value);
    } else {
      EXPECT_EQ(reason, std::optional<std::string>(c.read.reason));
    }
  }
}

TEST(JsonReadTest, StringBoolAndFloatReaders) {
  simdjson::dom::parser parser;
  std::string text;
  EXPECT_EQ(readString(parse(parser, R"("a\"b\u00fc\n")"), text), std::nullopt);
  EXPECT_EQ(text, "a\"b\xC3\xBC\n");
  EXPECT_EQ(readString(parse(parser, "12"), text), "invalid type: integer `12`, expected a string");
  EXPECT_EQ(readString(parse(parser, "null"), text), "invalid type: null, expected a string");

  bool flag = false;
  EXPECT_EQ(readBool(parse(parser, "true"), flag), std::nullopt);
  EXPECT_TRUE(flag);
  EXPECT_EQ(readBool(parse(parser, "\"true\""), flag), "invalid type: string \"true\", expected a boolean");
  EXPECT_EQ(readBool(parse(parser, "1"), flag), "invalid type: integer `1`, expected a boolean");

  double number = 0;
  EXPECT_EQ(readF64(parse(parser, "0.5"), number), std::nullopt);
  EXPECT_EQ(number, 0.5);
  EXPECT_EQ(readF64(parse(parser, "-3"), number), std::nullopt);
  EXPECT_EQ(number, -3.0);
  // A double has no room for 2^64 - 1, so the reader gives the nearest one, 2^64. The literal in
  // the next comparison rounds the same way, which is why exact equality holds.
  EXPECT_EQ(readF64(parse(parser, "18446744073709551615"), number), std::nullopt);
  EXPECT_EQ(number, 18446744073709551615.0);
  EXPECT_EQ(readF64(parse(parser, "\"1\""), number), "invalid type: string \"1\", expected f64");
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
  // An integer outside 64 bits keeps its digits in the message. A floating point too large for a
  // double is shown as it was typed, since there is no value to print, while one too small becomes
  // zero and keeps its sign. The size of an exponent is judged by its value, not its length:
  // 25e-0000000000000000000001 is 2.5.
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
  simdjson::dom::parser parser;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Element value;
    // The parse helper would not do here, because simdjson refuses integers outside 64 bits and
    // numbers beyond a double.
    ASSERT_EQ(parseDocument(parser, c.json, value), simdjson::SUCCESS);
    std::uint16_t port = 0;
    EXPECT_EQ(readU16(value, port), std::optional<std::string>(c.u16Reason));
    // Starts away from every expected result, so a reader that reports success without storing
    // anything is caught, even in the rows that expect zero.
    double number = 7;
    const Reason reason = readF64(value, number);
    if (c.f64) {
      EXPECT_EQ(reason, std::nullopt);
      EXPECT_EQ(number, *c.f64);
      // -0.0 and 0.0 compare equal, so the sign needs its own check.
      EXPECT_EQ(std::signbit(number), std::signbit(*c.f64));
    } else {
      EXPECT_EQ(reason, std::optional<std::string>(c.f64Reason));
    }
  }
  // A digit string too long for any message is shown cut short.
  Element value;
  ASSERT_EQ(parseDocument(parser, std::string(500, '9'), value), simdjson::SUCCESS);
  std::string text;
  // Of the 500 digits 37 are kept, which with the three dots makes 40 characters.
  EXPECT_EQ(readString(value, text),
            "invalid type: integer `" + std::string(37, '9') + "...`, expected a string");
}

// The page cannot learn a stand-in's marker, but even a string that carries
// the marker of an earlier text (as a fuzzer can find it) stays a string.
TEST(JsonReadTest, AStringCarryingAnEarlierStandInStaysAString) {
  simdjson::dom::parser parser;
  Element first;
  ASSERT_EQ(parseDocument(parser, "[1e400]", first), simdjson::SUCCESS);
  std::string_view standIn;
  // 1e400 has no double, so the parsed document holds a string in its place; get_string reads that
  // string directly, past the readers that would report a number.
  ASSERT_EQ(first.at(0).get_string().get(standIn), simdjson::SUCCESS);
  const std::string earlier(standIn);
  for (const std::string& text : {"[\"" + earlier + "\"]", "[1e400, \"" + earlier + "\"]"}) {
    SCOPED_TRACE(text);
    simdjson::dom::parser second;
    Element values;
    ASSERT_EQ(parseDocument(second, text, values), simdjson::SUCCESS);
    Element last;
    // The string under test comes last in both texts: index 0 in the first, index 1 in the second.
    ASSERT_EQ(values.at(values.get_array().size() - 1).get(last), simdjson::SUCCESS);
    std::string read;
    EXPECT_EQ(readString(last, read), std::nullopt);
    EXPECT_EQ(read, earlier);
  }
}

TEST(JsonReadTest, QuoteGivesValidJsonForAnyText) {
  EXPECT_EQ(quote("plain"), "\"plain\"");
  EXPECT_EQ(quote("a\"b\\c\n\t\x01"), R"("a\"b\\c\n\t\u0001")");
  EXPECT_EQ(quote("\xC3\xBC"), "\"\xC3\xBC\"");
  // The length is given because building the string from the bare literal would stop at the zero
  // byte and test just "a".
  EXPECT_EQ(quote(std::string("a\0b", 3)), R"("a\u0000b")");
  // Bytes that are not UTF-8 (a path can hold them) become replacement characters.
  EXPECT_EQ(quote("x\xFFy"), "\"x\xEF\xBF\xBDy\"");
}

}  // namespace
}  // namespace lindra::json
