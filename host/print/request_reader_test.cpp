/*
 * Feeds JSON texts to the request reader and compares the fields it fills in, or the exact words
 * of its refusal. There are two routes: readText hands a single value to readPrintRequest and
 * treats malformed text as a broken fixture, while readArguments reads a whole arguments object
 * and tells malformed text from a refused request. Most inputs come from requestText, wrapped
 * around kConfig, and many rows replace a piece of that text, so its spelling matters to them.
 * Arrays beyond 0xFFFFFF elements are built in a test of their own.
 */
#include "print/request_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "testing/json_value.h"

namespace lindra::print {
namespace {

// The tests search this text for pieces such as 9100, 1.5 or 35} and replace the first hit. A new
// value that repeats one of these pieces further forward would silently redirect those
// replacements.
constexpr std::string_view kConfig =
    R"({"printerIp":"192.0.2.5","printerPort":9100,"designHeightInches":1.5,"dpi":300,)"
    R"("media":"DIE_CUT_52_29","autoCut":false,"continuousFeedMarginDots":35})";

// The config always comes first and is followed by a comma, so rest must hold at least one member
// and no leading comma. Both parts go in unchecked, which lets a row pass 5 as the config or break
// the JSON on purpose. The default image has the four bytes of a 1 by 1 picture.
std::string requestText(std::string_view config = kConfig,
                        std::string_view rest = R"("imageData":[0,1,254,255],"width":1,"height":1)") {
  return "{\"config\":" + std::string(config) + "," + std::string(rest) + "}";
}

// Gives the refusal, or nullopt when the request was read. Malformed text is recorded as a test
// failure here and the run goes on; the returned words only keep the caller's comparison from
// passing as a successful read.
json::Reason readText(std::string_view text, PrintRequest& out) {
  const json::Outcome outcome =
      json::testing::readJsonValue(text, [&](json::Value value) { return readPrintRequest(value, out); });
  if (outcome.error) {
    ADD_FAILURE() << "fixture is not JSON: " << text;
    return "not JSON";
  }
  return outcome.reason;
}

// Success becomes the text "(read)", so that accepted and refused rows can share one message
// column. Each call starts from a fresh request, and nothing carries over from the row before.
std::string readError(std::string_view text) {
  PrintRequest request;
  auto reason = readText(text, request);
  return reason ? *reason : "(read)";
}

// The extra keys include nested objects, arrays and a null, and designWidthInches stands next to
// designHeightInches. A skip that stopped too early, or a loose match of names, would show up as a
// wrong value or a refusal.
TEST(PrintRequestReading, TakesTheSevenFieldsFromAWholeSettingsRecord) {
  // The interface sends its whole settings record; everything else is skipped.
  const std::string config =
      R"({"topText":{"text":"A-12","fontSizePt":14,"bold":true},"batchRows":["x","y"],"batchIndex":3,)"
      R"("qr":{"enabled":true,"size":null},"printerIp":"printer.local","printerPort":9100,)"
      R"("designWidthInches":2.4,"designHeightInches":1,"dpi":300,"media":"CONTINUOUS_62_BLACK_RED",)"
      R"("autoCut":true,"continuousFeedMarginDots":600,"divider":{"visible":false}})";
  PrintRequest request;
  // Stops the test on a refusal, since the fields compared below would then be only partly filled.
  ASSERT_EQ(readText(requestText(config), request), std::nullopt);
  EXPECT_EQ(request.config.printerIp, "printer.local");
  EXPECT_EQ(request.config.printerPort, 9100);
  EXPECT_EQ(request.config.designHeightInches, 1.0);  // an integer reads as a float
  EXPECT_EQ(request.config.dpi, 300u);
  EXPECT_EQ(request.config.media, "CONTINUOUS_62_BLACK_RED");
  EXPECT_TRUE(request.config.autoCut);
  EXPECT_EQ(request.config.continuousFeedMarginDots, 600);
  EXPECT_EQ(request.imageData, (std::vector<std::uint8_t>{0, 1, 254, 255}));
  EXPECT_EQ(request.width, 1u);
  EXPECT_EQ(request.height, 1u);
}

// Both the request and its config are given as arrays, so position alone decides the field: 515 is
// the second config value and must land in printerPort. The values differ from one another within
// the config, which makes swapped fields visible.
TEST(PrintRequestReading, ArrayFormsTakeTheFieldsInDeclarationOrder) {
  PrintRequest request;
  ASSERT_EQ(readText(R"([["10.0.0.9",515,2.5,600,"CONTINUOUS_50",true,7],[9,8,7,6,5,4,3,2],2,1])", request),
            std::nullopt);
  EXPECT_EQ(request.config.printerIp, "10.0.0.9");
  EXPECT_EQ(request.config.printerPort, 515);
  EXPECT_EQ(request.config.designHeightInches, 2.5);
  EXPECT_EQ(request.config.dpi, 600u);
  EXPECT_EQ(request.config.media, "CONTINUOUS_50");
  EXPECT_TRUE(request.config.autoCut);
  EXPECT_EQ(request.config.continuousFeedMarginDots, 7);
  EXPECT_EQ(request.imageData, (std::vector<std::uint8_t>{9, 8, 7, 6, 5, 4, 3, 2}));
  EXPECT_EQ(request.width, 2u);
  EXPECT_EQ(request.height, 1u);
}

// The refusal of the first width has to be dropped together with its value. If the reason for
// "bad" outlived the second width, the request would be refused although 7 is valid.
TEST(PrintRequestReading, RepeatedKeysTakeTheirLastValue) {
  PrintRequest request;
  ASSERT_EQ(readText(requestText(kConfig, R"("imageData":[],"width":"bad","width":7,"height":0)"), request),
            std::nullopt);
  EXPECT_EQ(request.width, 7u);
}

// The text is a whole request value, and the message is either the exact refusal or "(read)"; the
// name is used in failure output.
struct ReadCase {
  std::string name;
  std::string text;
  std::string message;
};

// In an object, a refused value beats a missing field even if the missing one is declared earlier:
// a width of 1.0 is reported although imageData is absent. In an array, the wrong length beats a
// refused value: [1, 2, 3, 4, 5] has a number where the config belongs, yet the message is about
// the length 5. A problem inside the config comes out in its own words, with nothing added about
// the outer record.
TEST(PrintRequestReading, RefusesWithTheFirstProblemFound) {
  // Complete apart from the config, so rows can append unknown keys to it. An empty image with
  // sides of 1 is accepted because the reader does not compare the sizes.
  const std::string image = R"("imageData":[],"width":1,"height":1)";
  // Returns a changed copy of the config alone, for requestText to wrap. Removing a member takes
  // its comma along, as in the autoCut row, or the text would stop being JSON. A piece that is not
  // found makes replace throw std::out_of_range, so a stale pattern can't pass unnoticed.
  auto config = [](std::string_view from, std::string_view to) {
    std::string text(kConfig);
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The spelling of a number decides its kind: 300.0 and 3e2 are both reported as floating point
  // `300.0`, although an integer 300 would be accepted. Numbers too big for 64 bits or a double
  // are quoted from the text instead, and a very long one is cut: the 310-digit height shows its
  // first 37 digits and three dots.
  const ReadCase cases[] = {
      {"config lacks autoCut", requestText(config(R"("autoCut":false,)", "")), "missing field `autoCut`"},
      {"first missing field in declaration order", "{\"config\":" + std::string(kConfig) + R"(,"height":2})",
       "missing field `imageData`"},
      {"request keys are case-sensitive", requestText(kConfig, R"("imageData":[],"Width":1,"height":1)"),
       "missing field `width`"},
      {"printerPort 70000", requestText(config("9100", "70000")),
       "invalid value: integer `70000`, expected u16"},
      {"printerPort -1", requestText(config("9100", "-1")), "invalid value: integer `-1`, expected u16"},
      {"printerPort as text", requestText(config("9100", "\"9100\"")),
       "invalid type: string \"9100\", expected u16"},
      {"dpi 300.0", requestText(config("\"dpi\":300", "\"dpi\":300.0")),
       "invalid type: floating point `300.0`, expected u32"},
      {"dpi 3e2", requestText(config("\"dpi\":300", "\"dpi\":3e2")),
       "invalid type: floating point `300.0`, expected u32"},
      {"dpi beyond 32 bits", requestText(config("\"dpi\":300", "\"dpi\":4294967296")),
       "invalid value: integer `4294967296`, expected u32"},
      {"designHeightInches as text", requestText(config("1.5", "\"1.5\"")),
       "invalid type: string \"1.5\", expected f64"},
      {"autoCut as number", requestText(config("\"autoCut\":false", "\"autoCut\":0")),
       "invalid type: integer `0`, expected a boolean"},
      {"media null", requestText(config("\"DIE_CUT_52_29\"", "null")),
       "invalid type: null, expected a string"},
      {"margin 65536", requestText(config("35}", "65536}")), "invalid value: integer `65536`, expected u16"},
      // autoCut sorts before printerPort, whatever the order in the text.
      {"config fields read in byte order",
       requestText(R"({"printerIp":"h","printerPort":70000,"designHeightInches":1,"dpi":300,"media":"m",)"
                   R"("autoCut":"no","continuousFeedMarginDots":0})"),
       "invalid type: string \"no\", expected a boolean"},
      // height sorts before width.
      {"request fields read in byte order", requestText(kConfig, R"("width":-1,"imageData":[],"height":"2")"),
       "invalid type: string \"2\", expected u64"},
      {"a bad value wins over a missing field", requestText(kConfig, R"("width":1.0)"),
       "invalid type: floating point `1.0`, expected u64"},
      {"unknown keys are skipped whatever their value",
       requestText(kConfig, image + R"(,"extra":[{"x":nul)"
                                    R"(l}],"Config":1)"),
       "(read)"},
      {"imageData 256", requestText(kConfig, R"("imageData":[0,256,1],"width":1,"height":1)"),
       "invalid value: integer `256`, expected u8"},
      {"imageData -1", requestText(kConfig, R"("imageData":[-1],"width":1,"height":1)"),
       "invalid value: integer `-1`, expected u8"},
      {"imageData 1.0", requestText(kConfig, R"("imageData":[1.0],"width":1,"height":1)"),
       "invalid type: floating point `1.0`, expected u8"},
      {"imageData null element", requestText(kConfig, R"("imageData":[null],"width":1,"height":1)"),
       "invalid type: null, expected u8"},
      {"imageData as text", requestText(kConfig, R"("imageData":"AAAA","width":1,"height":1)"),
       "invalid type: string \"AAAA\", expected a sequence"},
      {"negative width", requestText(kConfig, R"("imageData":[],"width":-5,"height":1)"),
       "invalid value: integer `-5`, expected u64"},
      {"short request array", R"([{}, [], 1])",
       "invalid length 3, expected struct PrintRequest with 4 elements"},
      {"long request array", R"([1, 2, 3, 4, 5])",
       "invalid length 5, expected struct PrintRequest with 4 elements"},
      {"short config array", R"([["h",1,1,1,"m",true],[],1,1])",
       "invalid length 6, expected struct LabelConfig with 7 elements"},
      {"array values are read in order", R"([["h",1,1,1.5,"m",true,1],[],1,1])",
       "invalid type: floating point `1.5`, expected u32"},
      {"request as text", R"("request")", "invalid type: string \"request\", expected struct PrintRequest"},
      {"request null", "null", "invalid type: null, expected struct PrintRequest"},
      {"config as number", requestText("5"), "invalid type: integer `5`, expected struct LabelConfig"},
      // Numbers beyond 64 bits or beyond a double are numbers all the same.
      {"printerPort beyond 64 bits", requestText(config("9100", "100000000000000000000")),
       "invalid value: integer `100000000000000000000`, expected u16"},
      {"printerPort below -2^63", requestText(config("9100", "-100000000000000000000")),
       "invalid value: integer `-100000000000000000000`, expected u16"},
      {"printerPort beyond a double", requestText(config("9100", "1e400")),
       "invalid type: floating point `1e400`, expected u16"},
      {"dpi 2^64", requestText(config("\"dpi\":300", "\"dpi\":18446744073709551616")),
       "invalid value: integer `18446744073709551616`, expected u32"},
      {"margin beyond 64 bits", requestText(config("35}", "-18446744073709551616}")),
       "invalid value: integer `-18446744073709551616`, expected u16"},
      {"designHeightInches beyond a double", requestText(config("1.5", "-1.7976931348623159e308")),
       "invalid value: floating point `-1.7976931348623159e308`, expected f64"},
      {"designHeightInches integer beyond a double", requestText(config("1.5", "1" + std::string(309, '0'))),
       "invalid value: integer `1" + std::string(36, '0') + "...`, expected f64"},
      {"media beyond 64 bits", requestText(config("\"DIE_CUT_52_29\"", "100000000000000000000")),
       "invalid type: integer `100000000000000000000`, expected a string"},
      {"autoCut beyond a double",
       requestText(config("\"autoCut\":false", "\"autoCut\":1E+99999999999999999999")),
       "invalid type: floating point `1E+99999999999999999999`, expected a boolean"},
      {"width 2^64", requestText(kConfig, R"("imageData":[],"width":18446744073709551616,"height":1)"),
       "invalid value: integer `18446744073709551616`, expected u64"},
      {"height beyond a double", requestText(kConfig, R"("imageData":[],"width":1,"height":2e400)"),
       "invalid type: floating point `2e400`, expected u64"},
      {"imageData element beyond 64 bits",
       requestText(kConfig, R"("imageData":[0,100000000000000000000],"width":1,"height":1)"),
       "invalid value: integer `100000000000000000000`, expected u8"},
      {"config beyond 64 bits", requestText("-100000000000000000000"),
       "invalid type: integer `-100000000000000000000`, expected struct LabelConfig"},
      {"big numbers skipped in unknown keys",
       requestText(kConfig, image + R"(,"n":[100000000000000000000,-1e400,{"x":1e-400}])"), "(read)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readError(c.text), c.message) << c.name << ": " << c.text;
  }
}

// Arrays longer than 0xFFFFFF elements (where simdjson's document stops
// counting) are counted exactly, or the image would be written past its end.
TEST(PrintRequestReading, CountsLongArraysExactly) {
  // That is 16777216 elements, the first length past the point where the document's own count
  // stops.
  constexpr std::size_t kElements = 0xFFFFFF + 1;
  std::string text = "[";
  // One bracket plus two characters per element is the exact final length, because the last comma
  // is overwritten with the closing bracket: three elements would give [7,7,7], seven characters.
  text.reserve(kElements * 2 + 1);
  for (std::size_t i = 0; i < kElements; ++i) text += "7,";
  text.back() = ']';
  // The text is captured by reference, so calls made after it is changed below read the longer
  // array. The reader is a parameter because the same text goes to the image reader and to both
  // record readers.
  auto read = [&](auto reader) {
    const json::Outcome outcome = json::testing::readJsonValue(text, reader);
    return outcome.error ? "(not JSON)" : outcome.reason.value_or("(read)");
  };

  std::vector<std::uint8_t> image;
  EXPECT_EQ(read([&](json::Value v) { return readImageData(v, image); }), "(read)");
  EXPECT_EQ(image.size(), kElements);
  // The last element shows that the filling went right to the end; the size alone would also hold
  // for a buffer that was resized and left partly zero.
  EXPECT_EQ(image.back(), 7);

  // Refused before anything is reserved.
  std::vector<std::uint8_t> refused;
  // With a limit one below the length, the plain parse gives up before it resizes the vector, and
  // the element-by-element reading counts again and words the refusal. The capacity is compared as
  // well as the message, since clearing a vector that had grown would leave its memory reserved.
  EXPECT_EQ(read([&](json::Value v) { return readImageData(v, refused, kElements - 1); }),
            "invalid length 16777216, expected at most 16777215 image bytes");
  EXPECT_EQ(refused.capacity(), 0u);
  // The same when the plain form does not hold.
  text.back() = ',';
  // The old closing bracket has become a comma, so -0 is one more element: 16777217 in all, one
  // over the limit passed next.
  text += "-0]";
  EXPECT_EQ(read([&](json::Value v) { return readImageData(v, refused, kElements); }),
            "invalid length 16777217, expected at most 16777216 image bytes");
  EXPECT_EQ(refused.capacity(), 0u);

  PrintRequest request;
  // The leading 7 is neither a config nor a string, but both record readers still report the
  // length. They keep that first refusal aside, skip the remaining elements and count them one by
  // one while iterating, so the number is exact here too.
  EXPECT_EQ(read([&](json::Value v) { return readPrintRequest(v, request); }),
            "invalid length 16777217, expected struct PrintRequest with 4 elements");
  EXPECT_EQ(read([&](json::Value v) { return readLabelConfig(v, request.config); }),
            "invalid length 16777217, expected struct LabelConfig with 7 elements");
}

// NotJson means that the text itself is malformed; Refused means that it is valid JSON which does
// not give a usable request.
enum class Read { Reads, NotJson, Refused };

// How a print_label arguments text reads, the way the dispatcher reads it:
// the request under the last "request" key, checked to the end of the text.
Read readArguments(std::string_view arguments, PrintRequest& out) {
  json::Fields<1> fields;
  // A refused request is noted in fields and does not end the reading, while a JSON error does.
  // That is why malformed text after a bad request still comes out as NotJson.
  const json::Outcome outcome = json::readObjectText(arguments, [&](json::ondemand::object& object) {
    return json::Outcome::notJson(
        json::readFields(object, std::array<std::string_view, 1>{"request"}, fields,
                         [&](std::size_t, json::Value v) { return readPrintRequest(v, out); }));
  });
  if (outcome.error) return Read::NotJson;
  // Three ways to be refused: the arguments are not an object, there is no key spelled exactly
  // "request", or the last value under that key was turned down. Errors have to be ruled out
  // first, as fields may be half filled after one.
  if (outcome.reason || !fields.present[0] || fields.reasons[0]) return Read::Refused;
  return Read::Reads;
}

// Only the kind of result is compared here, not the wording of a refusal.
struct ArgumentsCase {
  std::string name;
  std::string arguments;
  Read expected;
};

// The arguments are read in one pass: a text that is not JSON anywhere
// (before, inside or after the request, in a value that is skipped) is
// refused as such, whatever was read before; valid JSON reads or is refused
// by the reader.
TEST(PrintRequestArguments, ReadsInOnePassAndRefusesTextThatIsNotJsonAnywhere) {
  const std::string request = requestText();
  // The outer braces and the key are supplied, but no commas: text placed before the request must
  // end in one, and further members after it must begin with one.
  auto args = [](std::string_view before, std::string_view requestValue, std::string_view after = "") {
    return "{" + std::string(before) + "\"request\":" + std::string(requestValue) + std::string(after) + "}";
  };
  // Unlike the config helper of the previous test, this returns the whole request with the changed
  // config already in it.
  auto withConfig = [](std::string_view from, std::string_view to) {
    std::string text(kConfig);
    text.replace(text.find(from), from.size(), to);
    return requestText(text);
  };
  // Several rows sit on a boundary. A dpi of 4294967295, a margin of 65535 and a width of
  // 18446744073709551615 are the largest their fields take. The deep row has 1023 brackets inside
  // the arguments object, 1024 levels in all, and one bracket more is NotJson. Where a value
  // stands also matters: 1e400 may be skipped under an unknown key. In imageData, 256 is Refused
  // but 2x is NotJson, although the plain parse turns both away and leaves them to the slower
  // reading.
  const ArgumentsCase cases[] = {
      {"plain request", args("", request), Read::Reads},
      {"whole settings record and extra arguments",
       args(R"("extra":[1,-2.5e3,"x\u00fc",true,false,null,{"a":{}}],)",
            requestText(R"({"topText":{"text":"A","bold":true},"printerIp":"p","printerPort":1,)"
                        R"("designHeightInches":-0.0,"dpi":4294967295,"media":"","autoCut":true,)"
                        R"("continuousFeedMarginDots":65535,"qr":null})"),
            R"(,"z":"\"\\\/\b\f\n\r\t")"),
       Read::Reads},
      {"array forms", args("", R"([["h",1,2,3,"m",false,4],[0,255],18446744073709551615,0])"), Read::Reads},
      {"escaped key names",
       args("",
            R"({"con\u0066ig":)" + std::string(kConfig) + R"(,"imageData":[],"\u0077idth":1,"height":1})"),
       Read::Reads},
      {"whitespace everywhere", " \n\t{ \"request\" :\r\n" + request + " } \n", Read::Reads},
      {"repeated keys keep their last value",
       args(R"("request":5,)", requestText(kConfig, R"("imageData":[1],"width":2,"width":3,"height":4)")),
       Read::Reads},
      {"an earlier bad value of a repeated key",
       args("", requestText(kConfig, R"("imageData":[],"width":"x","width":1,"height":1)")), Read::Reads},
      {"integer designHeightInches", args("", withConfig("1.5", "1")), Read::Reads},
      {"minus zero", args("", withConfig("\"designHeightInches\":1.5", "\"designHeightInches\":-0")),
       Read::Reads},
      {"minus zero in an unsigned field", args("", withConfig("9100", "-0")), Read::Reads},
      {"big integer skipped", args(R"("n":123456789012345678901234567890,)", request), Read::Reads},
      {"large negative skipped", args(R"("n":-9223372036854775809,)", request), Read::Reads},
      {"big numbers skipped in the config",
       args("", withConfig("\"autoCut\"",
                           R"("qr":[1e400,-1E+400,1e-400,1.5e00000000000000000000001],"autoCut")")),
       Read::Reads},
      {"big integer in printerPort", args("", withConfig("9100", "100000000000000000000")), Read::Refused},
      {"big integer in designHeightInches", args("", withConfig("1.5", "100000000000000000000")),
       Read::Reads},
      {"nested as deep as a document may be",
       args("\"deep\":" + std::string(1023, '[') + std::string(1023, ']') + ",", request), Read::Reads},
      {"nested deeper than a document may be",
       args("\"deep\":" + std::string(1024, '[') + std::string(1024, ']') + ",", request), Read::NotJson},
      {"deeply nested skipped value",
       args("\"deep\":" + std::string(200, '[') + std::string(200, ']') + ",", request), Read::Reads},
      // Malformed text is refused wherever it stands.
      {"bad atom inside a skipped value", args(R"("extra":[{"x":nul}],)", request), Read::NotJson},
      {"truex", args(R"("extra":truex,)", request), Read::NotJson},
      {"bad number skipped", args(R"("extra":01,)", request), Read::NotJson},
      // A skipped array of numbers is checked from its text.
      {"skipped number list", args(R"("extra":[ 1, -2.5e3 ,0,1E+400 ],"empty":[ ],)", request), Read::Reads},
      {"bad number in a skipped list", args(R"("extra":[1,01],)", request), Read::NotJson},
      {"empty element in a skipped list", args(R"("extra":[1,,2],)", request), Read::NotJson},
      {"missing comma in a skipped list", args(R"("extra":[1 2],)", request), Read::NotJson},
      {"trailing comma in a skipped list", args(R"("extra":[1,2,],)", request), Read::NotJson},
      {"lone comma in a skipped list", args(R"("extra":[,],)", request), Read::NotJson},
      {"number too large for a double", args(R"("extra":1e400,)", request), Read::Reads},
      {"bad number after a big one", args(R"("extra":100000000000000000000.,)", request), Read::NotJson},
      {"letters after a big number", args(R"("extra":100000000000000000000x,)", request), Read::NotJson},
      {"bad escape in a skipped string", args(R"("extra":"\x",)", request), Read::NotJson},
      {"bad escape in an unknown key", args(R"("\q":1,)", request), Read::NotJson},
      {"lone surrogate escape", args(R"("extra":"\ud800",)", request), Read::NotJson},
      {"control character in a string", args("\"extra\":\"a\tb\",", request), Read::NotJson},
      {"invalid UTF-8", args("\"extra\":\"\xff\",", request), Read::NotJson},
      {"missing comma after the request", args("", request, R"( "extra":1)"), Read::NotJson},
      {"trailing comma", args("", request, ","), Read::NotJson},
      {"malformed after the request", args("", request, R"(,"extra":[1,2)"), Read::NotJson},
      {"text after the object", args("", request) + " x", Read::NotJson},
      {"second object after the first", args("", request) + "{}", Read::NotJson},
      {"closing brace missing", args("", request).substr(0, args("", request).size() - 1), Read::NotJson},
      {"unclosed string at the end", args("", request) + "\"", Read::NotJson},
      {"bad element in imageData",
       args("", requestText(kConfig, R"("imageData":[1,2x],"width":1,"height":1)")), Read::NotJson},
      {"missing comma in imageData",
       args("", requestText(kConfig, R"("imageData":[1 2],"width":1,"height":1)")), Read::NotJson},
      {"empty element in imageData",
       args("", requestText(kConfig, R"("imageData":[1,,2],"width":1,"height":1)")), Read::NotJson},
      // Refusals of the reader or the bridge.
      {"no request key", R"({"Request":{}})", Read::Refused},
      {"arguments not an object", "[" + request + "]", Read::Refused},
      {"missing field", args("", requestText(kConfig, R"("imageData":[],"width":1)")), Read::Refused},
      {"config lacks autoCut", args("", withConfig(R"("autoCut":false,)", "")), Read::Refused},
      {"printerPort 70000", args("", withConfig("9100", "70000")), Read::Refused},
      {"dpi 300.0", args("", withConfig("\"dpi\":300", "\"dpi\":300.0")), Read::Refused},
      {"imageData 256", args("", requestText(kConfig, R"("imageData":[256],"width":1,"height":1)")),
       Read::Refused},
      {"imageData 1.0", args("", requestText(kConfig, R"("imageData":[1.0],"width":1,"height":1)")),
       Read::Refused},
      {"imageData not an array", args("", requestText(kConfig, R"("imageData":{},"width":1,"height":1)")),
       Read::Refused},
      {"short request array", args("", R"([{}, [], 1])"), Read::Refused},
      {"long config array", args("", R"([["h",1,2,3,"m",false,4,5],[],1,1])"), Read::Refused},
      {"request as text", args("", R"("request")"), Read::Refused},
      {"a later request lacking a field", args("", request, R"(,"request":{"width":1})"), Read::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.arguments);
    // A new request for each row keeps one row's values out of the next.
    PrintRequest read;
    EXPECT_EQ(readArguments(c.arguments, read), c.expected);
  }
}

// What the cases above read where a value could go two ways.
TEST(PrintRequestArguments, ReadsTheLastValueOfARepeatedKeyAndMinusZeroAsZero) {
  PrintRequest request;
  // Repetition is tested on two levels: the request 5 would be refused by itself but gives way to
  // the later object, and inside that object a width of 3 replaces 2.
  ASSERT_EQ(readArguments(R"({"request":5,"request":)" +
                              requestText(kConfig, R"("imageData":[1],"width":2,"width":3,"height":4)") + "}",
                          request),
            Read::Reads);
  EXPECT_EQ(request.width, 3u);
  EXPECT_EQ(request.imageData, std::vector<std::uint8_t>{1});
  std::string config(kConfig);
  config.replace(config.find("1.5"), 3, "-0");
  // An integer -0 is accepted in an unsigned field, whereas -1 is refused there.
  config.replace(config.find("9100"), 4, "-0");
  ASSERT_EQ(readArguments(R"({"request":)" + requestText(config) + "}", request), Read::Reads);
  // An integer -0 is the integer 0, also in a float field.
  EXPECT_EQ(request.config.designHeightInches, 0.0);
  // The sign bit has to be tested separately, because 0.0 and -0.0 compare equal and the line
  // above would pass for both.
  EXPECT_FALSE(std::signbit(request.config.designHeightInches));
  EXPECT_EQ(request.config.printerPort, 0);
  // Starts again from the unchanged text, since 1.5 is no longer in the edited copy and the search
  // would find nothing.
  config = kConfig;
  config.replace(config.find("1.5"), 3, "-0.0");
  ASSERT_EQ(readArguments(R"({"request":)" + requestText(config) + "}", request), Read::Reads);
  // Written with a fraction the value is a floating point number, and its minus sign is kept,
  // unlike that of the integer -0.
  EXPECT_TRUE(std::signbit(request.config.designHeightInches));
}

}  // namespace
}  // namespace lindra::print
