// print_label from the argument text to the bytes a loopback printer stand-in
// records, and the refusals that must not open a connection.
#include "print/print_label.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>

#include "commands/dispatch.h"
#include "print/media_geometry.h"
#include "print/raster_job.h"
#include "printer_standin.h"
#include "testing/print_test_support.h"

namespace lindra::print {
namespace {

using namespace std::chrono_literals;
using standin::Mode;
using standin::PrinterStandin;

PrinterStandin startStandin(Mode mode = Mode::Accept) {
  standin::Options options;
  options.mode = mode;
  return PrinterStandin(options);
}

// The image is 720 × 300 pixels on every medium, which makes 720 × 300 × 4 = 864000 bytes; the
// refusal test counts on that size.
PrintRequest drawnRequest(LabelConfig config) {
  PrintRequest request = testing::whiteRequest(std::move(config), 720, 300);
  testing::paintRect(request, 8, 8, 712, 14);
  testing::paintRect(request, 30, 150, 450, 158);
  testing::paintRect(request, 480, 40, 690, 250);
  return request;
}

std::string address(const PrinterStandin& printer) { return "127.0.0.1:" + std::to_string(printer.port()); }

TEST(PrintLabel, SendsExactlyTheComputedStream) {
  for (const char* media : {"CONTINUOUS_62_BLACK_RED", "DIE_CUT_52_29"}) {
    PrinterStandin printer = startStandin();
    LabelConfig config = testing::defaultConfig(media);
    config.printerPort = printer.port();
    const PrintRequest request = drawnRequest(config);
    // Built with the same functions printLabel uses, so this test shows that the stream arrives
    // whole and unaltered, not that the raster itself is right.
    const RasterJob expected = buildRasterJob(request, selectMediaGeometry(request.config));
    const std::string bytes = std::to_string(expected.size());

    const auto result = printLabel(request);
    ASSERT_TRUE(printer.waitForClosed(1, 5s)) << media;
    ASSERT_TRUE(std::holds_alternative<PrintResult>(result)) << std::get<std::string>(result);
    const PrintResult& sent = std::get<PrintResult>(result);
    EXPECT_EQ(sent.target, address(printer));
    EXPECT_EQ(std::to_string(sent.bytes), bytes);
    EXPECT_EQ(sent.message, "Print data sent to " + address(printer) + " (" + bytes + " bytes)");
    const auto recorded = printer.closed();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].bytes, expected) << media;
  }
}

TEST(PrintLabel, DefaultRequestThroughTheBridge) {
  PrinterStandin printer = startStandin();
  // The whole settings record as config, the image as numbers.
  std::string args = R"({"request":{"config":{"printerIp":"127.0.0.1","printerPort":)" +
                     std::to_string(printer.port()) +
                     R"(,"designWidthInches":2.4,"designHeightInches":1,"dpi":300,)"
                     R"("media":"CONTINUOUS_62_BLACK_RED","autoCut":true,"continuousFeedMarginDots":35,)"
                     R"("topText":{"text":"A-1"},"batchIndex":0},"width":720,"height":300,"imageData":[)";
  // Each pixel ends in a comma, and the last comma is then turned into the closing bracket of the
  // array.
  for (int i = 0; i < 720 * 300; ++i) {
    args += i == 0 ? "0,0,0,255," : "255,255,255,255,";  // one dark pixel at the top left
  }
  args.back() = ']';
  args += "}}";

  // Goes through the command dispatcher, so reading the JSON arguments and writing the JSON answer
  // are covered along with the print.
  const CommandResult result = answerCommandCall("print_label", args, AppContext{});
  ASSERT_TRUE(printer.waitForClosed(1, 5s));
  EXPECT_TRUE(result.ok) << result.json;
  EXPECT_EQ(result.json, "{\"target\":\"" + address(printer) +
                             "\",\"bytes\":56243,\"message\":\"Print data sent to " + address(printer) +
                             " (56243 bytes)\"}");
  const std::vector<std::uint8_t> bytes = printer.closed().at(0).bytes;
  // 300 lines in two colour planes of 3 + 90 bytes each make 55800 bytes; with 442 bytes ahead of
  // them and the final 0x1A that is 56243.
  ASSERT_EQ(bytes.size(), 56243u);
  // The band of this tape covers dots 12 to 707, and the leftmost pixel lands on its last dot, so
  // lines run mirrored across the head. Byte 88 starts at dot 704, and dot 707 is its fourth bit
  // from the top, 0x10.
  EXPECT_EQ(bytes[442 + 3 + 88], 0x10);  // dot 707 of line 0
  EXPECT_EQ(bytes.back(), 0x1A);
}

TEST(PrintLabel, RefusedRequestsOpenNoConnection) {
  PrinterStandin printer = startStandin();
  auto config = [&](double inches = 1.0) {
    LabelConfig c = testing::defaultConfig();
    c.printerPort = printer.port();
    c.designHeightInches = inches;
    return c;
  };
  PrintRequest empty = drawnRequest(config());
  // The pixel data stays in place, so the empty image has to be reported ahead of the byte count
  // that no longer fits.
  empty.width = 0;
  PrintRequest shortImage = drawnRequest(config());
  shortImage.imageData.pop_back();
  // 40 inches × 300 dpi = 12000 lines, above the limit of 11811.
  const PrintRequest tooLong = drawnRequest(config(40.0));

  const struct {
    // Refers to the requests above instead of copying their pixels, so those must outlive the
    // loop.
    const PrintRequest& request;
    std::string message;
  } cases[] = {
      {empty, "The label preview image is empty."},
      {shortImage, "The label preview image has 863999 bytes, but 864000 were expected."},
      {tooLong,
       "The label would be 12000 raster lines long, but continuous labels may have at most 11811 (1 m of "
       "tape)."},
  };
  for (const auto& c : cases) {
    const auto result = printLabel(c.request);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), c.message);
  }
  // A request the bridge cannot read does not get that far either.
  const CommandResult unread = answerCommandCall(
      "print_label",
      R"({"request":{"config":{"printerIp":"127.0.0.1","printerPort":)" + std::to_string(printer.port()) +
          R"(,"designHeightInches":1,"dpi":300,"media":"","continuousFeedMarginDots":0},"imageData":[0,0,0,0],)"
          R"("width":1,"height":1}})",
      AppContext{});
  EXPECT_EQ(unread.json,
            json::quote("invalid args `request` for command `print_label`: missing field `autoCut`"));

  // The wait is expected to run out. The accepted count then also rules out a connection that was
  // opened but not yet closed.
  EXPECT_FALSE(printer.waitForClosed(1, 300ms));
  EXPECT_EQ(printer.accepted(), 0u);
}

TEST(PrintLabel, SpacesAroundTheAddressAreIgnored) {
  PrinterStandin printer = startStandin();
  LabelConfig config = testing::defaultConfig();
  config.printerIp = " \t127.0.0.1  ";
  config.printerPort = printer.port();
  const auto result = printLabel(drawnRequest(config));
  ASSERT_TRUE(printer.waitForClosed(1, 5s));
  ASSERT_TRUE(std::holds_alternative<PrintResult>(result)) << std::get<std::string>(result);
  // The reported target holds the trimmed address, not the text as it was typed.
  EXPECT_EQ(std::get<PrintResult>(result).target, address(printer));

  // The connection test takes the address the same way.
  const CommandResult test = answerCommandCall(
      "test_connection", R"({"ip":" 127.0.0.1 ","port":)" + std::to_string(printer.port()) + "}",
      AppContext{});
  EXPECT_TRUE(test.ok) << test.json;
  EXPECT_NE(test.json.find(address(printer)), std::string::npos) << test.json;
}

TEST(PrintLabel, RefusedConnectionGivesTheLinksMessage) {
  PrinterStandin printer = startStandin(Mode::RefuseAfter);  // accepts none
  LabelConfig config = testing::defaultConfig();
  config.printerPort = printer.port();
  const auto result = printLabel(drawnRequest(config));
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_EQ(std::get<std::string>(result),
            "Could not connect to " + address(printer) + ": Connection refused (os error 111)");
}

}  // namespace
}  // namespace lindra::print
