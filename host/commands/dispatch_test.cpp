#include "commands/dispatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "printer_standin.h"
#include "snmp/message.h"
#include "testing/fake_discovery.h"
#include "testing/fake_system.h"

namespace lindra {
namespace {

struct RefusalCase {
  // Command and arguments are passed on exactly as written, so spaces and letter case in them are
  // part of the case.
  const char* command;
  const char* args;
  const char* answer;  // the JSON string sent back
};

// Calls that are refused before any command body runs: none of these may touch
// a file or open a connection, so they are safe to run anywhere.
TEST(DispatchTest, RefusesCallsWithExactTexts) {
  // Arguments are judged in the command's own key order, not the order sent: with ip 5 and port
  // 70000 both wrong, the answer names ip. A repeated key does not pass on its first value, as the
  // second `contents` shows. The 45-digit port is quoted as its first 37 digits and three dots,
  // while 9.1E+0…03 is read as 9100.0 and still refused, because a u16 must be written as an
  // integer.
  const RefusalCase cases[] = {
      {"Load_config", "{}", R"("Command Load_config not found")"},
      {"load_config ", "{}", R"("Command load_config  not found")"},
      {"LOAD_CONFIG", "{}", R"("Command LOAD_CONFIG not found")"},
      {"", "{}", R"("Command  not found")"},
      {"test_connectioN", "{}", R"("Command test_connectioN not found")"},
      {"print_labels", "{}", R"("Command print_labels not found")"},
      {"test_connection", R"({"port":"bad"})", R"("command test_connection missing required key ip")"},
      {"test_connection", R"({"IP":"127.0.0.1","port":9100})",
       R"("command test_connection missing required key ip")"},
      {"test_connection", R"({"ip":"127.0.0.1"})", R"("command test_connection missing required key port")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":70000})",
       R"("invalid args `port` for command `test_connection`: invalid value: integer `70000`, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":null})",
       R"("invalid args `port` for command `test_connection`: invalid type: null, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":-1})",
       R"("invalid args `port` for command `test_connection`: invalid value: integer `-1`, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":9100.5})",
       R"("invalid args `port` for command `test_connection`: invalid type: floating point `9100.5`, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":"9100"})",
       R"("invalid args `port` for command `test_connection`: invalid type: string \"9100\", expected u16")"},
      {"test_connection", R"({"ip":5,"port":70000})",
       R"("invalid args `ip` for command `test_connection`: invalid type: integer `5`, expected a string")"},
      {"save_config", R"({"contents":12})",
       R"("invalid args `contents` for command `save_config`: invalid type: integer `12`, expected a string")"},
      {"save_config", "{}", R"("command save_config missing required key contents")"},
      {"save_config", R"({"contents":"text","contents":false})",
       R"("invalid args `contents` for command `save_config`: invalid type: boolean `false`, expected a string")"},
      {"print_label", R"({"Request":{}})", R"("command print_label missing required key request")"},
      {"save_config", "[1]",
       R"("invalid args for command `save_config`: invalid type: sequence, expected a map")"},
      // Numbers beyond 64 bits or beyond a double are numbers, out of range here.
      {"test_connection", R"({"ip":"127.0.0.1","port":100000000000000000000})",
       R"("invalid args `port` for command `test_connection`: invalid value: integer `100000000000000000000`, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":-100000000000000000000})",
       R"("invalid args `port` for command `test_connection`: invalid value: integer `-100000000000000000000`, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":18446744073709551616})",
       R"("invalid args `port` for command `test_connection`: invalid value: integer `18446744073709551616`, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":123456789012345678901234567890123456789012345})",
       R"("invalid args `port` for command `test_connection`: invalid value: integer `1234567890123456789012345678901234567...`, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":1e400})",
       R"("invalid args `port` for command `test_connection`: invalid type: floating point `1e400`, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":9.1E+0000000000000000000003})",
       R"("invalid args `port` for command `test_connection`: invalid type: floating point `9100.0`, expected u16")"},
      {"test_connection", R"({"ip":"127.0.0.1","port":1e-400})",
       R"("invalid args `port` for command `test_connection`: invalid type: floating point `0.0`, expected u16")"},
      {"test_connection", R"({"ip":100000000000000000000,"port":1e400})",
       R"("invalid args `ip` for command `test_connection`: invalid type: integer `100000000000000000000`, expected a string")"},
      {"test_connection", R"({"port":100000000000000000000,"n":-1e400})",
       R"("command test_connection missing required key ip")"},
      {"save_config", R"({"contents":-2.5e999})",
       R"("invalid args `contents` for command `save_config`: invalid type: floating point `-2.5e999`, expected a string")"},
  };
  for (const auto& c : cases) {
    // Puts the call into a failure's output, as the cases share the same two checks.
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    const CommandResult result = answerCommandCall(c.command, c.args, AppContext{});
    EXPECT_FALSE(result.ok);
    // The whole JSON text is compared, surrounding quotes and escapes included, because that is
    // what the interface receives.
    EXPECT_EQ(result.json, c.answer);
  }
}

TEST(DispatchTest, DeclinesOnlyUnknownNames) {
  EXPECT_FALSE(dispatchCommand("load_configs", "{}", AppContext{}).has_value());
  EXPECT_FALSE(dispatchCommand("print", "{}", AppContext{}).has_value());
  // Known but refused: `contents` is missing, yet the optional holds a value. An empty optional
  // means that no row matched, not that the command failed.
  EXPECT_TRUE(dispatchCommand("save_config", "{}", AppContext{}).has_value());
}

TEST(DispatchTest, FindPrintersSearchesOnlyThroughTheSeamsItIsGiven) {
  // Without them (as in tests and fuzzing) nothing is searched.
  const CommandResult refused = answerCommandCall("find_printers", R"({"community":"public"})", AppContext{});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.json, R"("This copy of the program cannot search the network.")");

  // The DNS-SD half is made to fail and the broadcast half to find nobody, so the report has to
  // carry a problem for one and null for the other.
  testing::FakeServiceBrowser browser(system::BrowseUnavailable{"no Avahi daemon is running"});
  testing::FakeBroadcast broadcast({}, [](const auto&) { return std::vector<system::BroadcastAnswer>{}; });
  AppContext app;
  app.services = &browser;
  app.broadcast = &broadcast;
  // It asks with the community it is given; other arguments are ignored.
  const CommandResult found = answerCommandCall("find_printers", R"({"community":"lindra-site","x":1})", app);
  // A half that could not run does not fail the command; its problem is reported inside a
  // successful answer.
  EXPECT_TRUE(found.ok);
  EXPECT_EQ(
      found.json,
      R"({"printers":[],"dnsSd":{"service":"_pdl-datastream._tcp","problem":"no Avahi daemon is running"},)"
      R"("snmp":{"targets":[],"problem":null}})");
  ASSERT_EQ(broadcast.requests.size(), 1u);
  // Decodes the bytes that were broadcast, which shows that the community reached the SNMP message
  // itself and not just the search's settings.
  const auto asked = snmp::decodeGetRequest(broadcast.requests[0]);
  ASSERT_TRUE(std::holds_alternative<snmp::GetRequest>(asked));
  EXPECT_EQ(std::get<snmp::GetRequest>(asked).community, "lindra-site");

  // A community the printer_status command refuses is refused here too, before any search.
  for (const char* args : {"{}", R"({"community":1})", R"({"community":"a\u0001b"})"}) {
    // The three calls fail for different reasons: no community, one that is a number, and a string
    // with a control character, which reads as JSON but is turned down by the community check.
    const CommandResult bad = answerCommandCall("find_printers", args, app);
    EXPECT_FALSE(bad.ok) << args;
  }
  // Still the one request of the good call above, so none of the three refusals broadcast
  // anything.
  EXPECT_EQ(broadcast.requests.size(), 1u);
}

// The whole call is refused with the not-JSON reason, naming the command.
void expectRefusedAsNotJson(const std::string& command, const std::string& args) {
  const CommandResult result = answerCommandCall(command, args, AppContext{});
  EXPECT_FALSE(result.ok);
  // Starts with the opening quote of the JSON string and stops before the parser's own detail,
  // which may differ from case to case.
  const std::string prefix = "\"invalid args for command `" + command + "`: not valid JSON";
  // rfind with position 0 can match at the very start only, so this is a starts-with test.
  EXPECT_EQ(result.json.rfind(prefix, 0), 0u) << result.json;
}

TEST(DispatchTest, RefusesTextThatIsNotJson) {
  // Truncated text, a bare word, a byte that is not UTF-8, and numbers that break JSON's grammar.
  // The long numbers repeat such mistakes beyond 64 bits, where a reader that merely skips digits
  // could let them through. `n` is no key of save_config, yet its bad value is reported ahead of
  // the missing `contents`.
  for (const char* args :
       {"{", "{\"contents\":\"a\"", "nonsense", "\"\xff\"", "{\"n\":01}", "{\"n\":1.}", "{\"n\":-}",
        "{\"n\":1e+}", "{\"n\":100000000000000000000.}", "{\"n\":100000000000000000000x}", "{\"n\":1e400e1}",
        "{\"n\":--100000000000000000000}", "{\"n\":100000000000000000000,}"}) {
    SCOPED_TRACE(args);
    expectRefusedAsNotJson("save_config", args);
  }
}

// print_label reads a well-formed request in one pass; whatever is wrong with
// the text, before, inside or after the request, is still refused as a whole.
TEST(DispatchTest, PrintLabelRefusesMalformedTextAnywhere) {
  // A complete request that parses by itself, so that each refusal below must come from the text
  // around it.
  const std::string request =
      R"({"config":{"printerIp":"127.0.0.1","printerPort":9,"designHeightInches":1,"dpi":300,)"
      R"("media":"m","autoCut":true,"continuousFeedMarginDots":0},"imageData":[0,0,0,255],"width":1,"height":1})";
  // In turn: a broken word before the request, a bad escape after it, text behind the closing
  // brace, a missing closing brace, and a list closed by the wrong bracket.
  for (const std::string& args :
       {R"({"extra":[nul],"request":)" + request + "}", R"({"request":)" + request + R"(,"extra":"\x"})",
        R"({"request":)" + request + "} x", R"({"request":)" + request,
        R"({"request":)" + request + R"(,"extra":[1,2})"}) {
    SCOPED_TRACE(args);
    expectRefusedAsNotJson("print_label", args);
  }
}

TEST(DispatchTest, WrapsTheRequestReadersReason) {
  // Valid JSON but an incomplete request: the reason comes from the request reader and is put
  // behind the command's usual prefix. Just that prefix is checked.
  const CommandResult result = answerCommandCall("print_label", R"({"request":{"width":1}})", AppContext{});
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.json.rfind(R"("invalid args `request` for command `print_label`: )", 0), 0u)
      << result.json;
}

// print_label's arguments for a 1 × 2 label sent to `port`: `configExtra` and
// `argsExtra` (each ending in a comma) add keys to the config and the arguments.
std::string printArgs(const std::string& port, std::string_view configExtra = "",
                      std::string_view argsExtra = "") {
  // The port is spliced in without quotes, so a caller can pass any number text, such as -1e400.
  // The other values agree with each other: 1 inch at 2 dpi gives the height of 2, and 1 × 2
  // pixels at four bytes each give the eight imageData bytes.
  return "{" + std::string(argsExtra) + R"("request":{"config":{)" + std::string(configExtra) +
         R"("printerIp":"127.0.0.1","printerPort":)" + port +
         R"(,"designHeightInches":1,"dpi":2,"media":"CONTINUOUS_62_BLACK_RED","autoCut":true,)"
         R"("continuousFeedMarginDots":0},"imageData":[255,255,255,255,0,0,0,255],"width":1,"height":2}})";
}

// JavaScript writes any number it holds as plain digits: such a number in a
// key the host does not read is skipped like any other value.
TEST(DispatchTest, BigNumbersInIgnoredKeysPrintNormally) {
  // Extra keys go into the config, beside the request, or nowhere when the text is empty.
  struct Case {
    const char* name;
    const char* configExtra;
    // A null pointer here stands for the hundred-digit number, which is built at run time.
    const char* argsExtra;
  };
  const std::string hundredDigits(100, '9');
  const Case cases[] = {
      {"big integer skipped", R"("qrXDots":100000000000000000000,)", ""},
      {"2^64 skipped", R"("qrSize":18446744073709551616,)", ""},
      {"negative beyond 64 bits skipped", R"("feedMargin":-9223372036854775809,)", ""},
      {"float beyond a double skipped", R"("qr":{"size":1e400,"x":-1.5E+999},)", ""},
      {"float below a double skipped", R"("size":1e-400,)", ""},
      {"exponent of 21 digits skipped", R"("size":2.5e000000000000000000001,)", ""},
      {"big numbers in a nested list", R"("batch":[[100000000000000000000,{"n":-1e400}],[]],)", ""},
      {"big integer beside the request", "", R"("n":100000000000000000000,)"},
      {"hundred digits beside the request", "", nullptr},
  };
  standin::PrinterStandin printer{standin::Options{}};
  const std::string port = std::to_string(printer.port());
  // A print without extra keys gives the answer that every case below must repeat.
  const CommandResult reference = answerCommandCall("print_label", printArgs(port), AppContext{});
  ASSERT_TRUE(reference.ok) << reference.json;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds \"n\":999…, with the comma printArgs expects at the end of an extra.
    const std::string argsExtra = c.argsExtra ? c.argsExtra : "\"n\":" + hundredDigits + ",";
    const CommandResult result =
        answerCommandCall("print_label", printArgs(port, c.configExtra, argsExtra), AppContext{});
    EXPECT_TRUE(result.ok) << result.json;
    // Target, byte count and message all have to match, so an ignored key changes nothing the user
    // sees.
    EXPECT_EQ(result.json, reference.json);
  }
  // Nine cases and the reference print make ten connections.
  const std::size_t prints = std::size(cases) + 1;
  ASSERT_TRUE(printer.waitForClosed(prints, std::chrono::seconds(10)));
  for (const auto& recorded : printer.closed()) {
    // Equal answers show equal lengths at most; this compares the content of the streams.
    EXPECT_EQ(recorded.bytes, printer.closed()[0].bytes) << "every print sends the same stream";
  }
}

TEST(DispatchTest, BigNumbersInPrintFieldsAreOutOfRange) {
  struct Case {
    std::string args;
    const char* answer;
  };
  std::string tall = printArgs("9");
  // The searched text is 22 characters long and ends in the digit 1, so the old value is replaced
  // whole. With one character fewer, that 1 would stay behind as an extra last digit.
  tall.replace(tall.find("\"designHeightInches\":1"), 22, "\"designHeightInches\":100000000000000000000");
  // The first two fail while the port is being read. The third is accepted as a number and fails
  // on the label's size: 10^20 inches at 2 dpi is 2 × 10^20 lines, more than 64 bits can count, so
  // the message gives the largest 64-bit value as a lower bound.
  const Case cases[] = {
      {printArgs("100000000000000000000"),
       R"("invalid args `request` for command `print_label`: invalid value: integer `100000000000000000000`, expected u16")"},
      {printArgs("-1e400"),
       R"("invalid args `request` for command `print_label`: invalid type: floating point `-1e400`, expected u16")"},
      // In a float field such an integer is converted like any other.
      {tall,
       R"("The label would be more than 18446744073709551615 raster lines long, but continuous labels may have at most 11811 (1 m of tape).")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CommandResult result = answerCommandCall("print_label", c.args, AppContext{});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.json, c.answer);
  }
}

TEST(DispatchTest, TestConnectionAnswersThroughTheBridge) {
  // A real local socket, so this covers the default network of an empty AppContext as well.
  standin::PrinterStandin printer{standin::Options{}};
  const std::string port = std::to_string(printer.port());
  // Keys are read by name, so order and extra keys do not matter.
  const CommandResult result = answerCommandCall(
      "test_connection", R"({"extra":[1,2],"port":)" + port + R"(,"ip":"127.0.0.1"})", AppContext{});
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.json, "\"Connection OK: 127.0.0.1:" + port + "\"");
  ASSERT_TRUE(printer.waitForClosed(1, std::chrono::seconds(10)));
  // The test connects and hangs up without sending a byte, so it cannot make a printer print.
  EXPECT_TRUE(printer.closed()[0].bytes.empty());
}

TEST(DispatchTest, RefusedCallsMakeNoConnection) {
  standin::PrinterStandin printer{standin::Options{}};
  const std::string port = std::to_string(printer.port());
  for (const std::string& args :
       {R"({"port":)" + port + "}", R"({"ip":"127.0.0.1","port":")" + port + R"("})"}) {
    EXPECT_FALSE(answerCommandCall("test_connection", args, AppContext{}).ok);
  }
  EXPECT_FALSE(
      answerCommandCall("Test_connection", R"({"ip":"127.0.0.1","port":)" + port + "}", AppContext{}).ok);
  // A last good call: had any refused call connected, it would have come first.
  ASSERT_TRUE(
      answerCommandCall("test_connection", R"({"ip":"127.0.0.1","port":)" + port + "}", AppContext{}).ok);
  ASSERT_TRUE(printer.waitForClosed(1, std::chrono::seconds(10)));
  printer.stop();
  EXPECT_EQ(printer.accepted(), 1u);
}

// A print answers with what was sent, its keys in a fixed order.
TEST(DispatchTest, PrintAnswersWithTargetBytesAndMessage) {
  // Takes the place of the socket and counts the bytes it is given, so no printer or port is
  // needed.
  fakes::FakeNetwork network;
  AppContext app;
  app.network = &network;
  std::string args = printArgs("9100");
  // Swaps the nine characters of the address for a host name with quotes in it, escaped as JSON.
  // Reading removes the escapes, so the answer must put them back in both target and message.
  args.replace(args.find("127.0.0.1"), 9, R"(printer \"a\")");
  const CommandResult result = answerCommandCall("print_label", args, app);
  // The expected count comes from what the fake received, not from a fixed number, so the answer
  // is held to what was really sent.
  const std::string bytes = std::to_string(network.received);
  EXPECT_TRUE(result.ok) << result.json;
  // The j delimiter is needed because the text contains a closing parenthesis followed by a quote,
  // which would end a plain raw string early.
  EXPECT_EQ(result.json, R"({"target":"printer \"a\":9100","bytes":)" + bytes +
                             R"j(,"message":"Print data sent to printer \"a\":9100 ()j" + bytes +
                             R"j( bytes)"})j");
}

// The file commands, run from inside a throwaway development tree so that the
// settings file lands there.
TEST(DispatchTest, FileCommandsAnswerTextNullAndPath) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name over the X's in place, so the pattern has to be a writable
  // string and holds the real path afterwards.
  std::string pattern = (fs::temp_directory_path() / "lindra-dispatch-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path tree = pattern;
  // The working directory belongs to the whole process, so it is kept here and put back at the end
  // for the tests that follow.
  const fs::path saved = fs::current_path();
  // The settings file is expected next to package.json, two levels above the directory the
  // commands are run from.
  std::ofstream(tree / "package.json") << "{}";
  fs::create_directories(tree / "host" / "src");
  fs::current_path(tree / "host" / "src");
  const fs::path file = tree / "config.properties";

  const CommandResult none = answerCommandCall("load_config", R"({"contents":"ignored"})", AppContext{});
  EXPECT_TRUE(none.ok);
  // No file yet is a success with a JSON null, which the interface can tell apart from an empty
  // file's empty string.
  EXPECT_EQ(none.json, "null");

  const CommandResult refused = answerCommandCall("save_config", R"({"contents":7})", AppContext{});
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(fs::exists(file)) << "a refused save touches no file";

  // Carries a quote, a Windows line end, a plain line end and an escaped ü, all of which must
  // survive the trip to disk and back. The unread keys, one with a huge number, are skipped.
  const CommandResult written = answerCommandCall(
      "save_config", R"({"contents":"a=\"x\"\r\nb=\u00fc\n","extra":1,"big":-100000000000000000000e-5})",
      AppContext{});
  EXPECT_TRUE(written.ok);
  EXPECT_EQ(written.json, json::quote(file.string()));

  // load_config ignores whatever arguments it is sent, even ones that are not JSON.
  for (const char* args : {"{}", "", "[1,2]", "not json"}) {
    const CommandResult loaded = answerCommandCall("load_config", args, AppContext{});
    EXPECT_TRUE(loaded.ok);
    // The escaped ü returns as the character itself, and both kinds of line end are unchanged.
    EXPECT_EQ(loaded.json, R"("a=\"x\"\r\nb=ü\n")") << args;
  }

  // Leaves the tree before deleting it, so the process is not left in a directory that no longer
  // exists.
  fs::current_path(saved);
  fs::remove_all(tree);
}

// The commands reach files and sockets only through the context's seams.
TEST(DispatchTest, CommandsUseTheFilesAndSocketsTheyAreGiven) {
  // Files live in a map inside the fake, so a path under /home/user needs no such directory on the
  // machine.
  fakes::FakeFiles files;
  fakes::FakeNetwork network;
  AppContext app;
  app.files = &files;
  app.network = &network;

  EXPECT_EQ(answerCommandCall("load_config", "{}", app).json, "null");
  // The saved path comes back as a plain string, and the next load reads the text from the same
  // fake.
  const CommandResult saved = answerCommandCall("save_config", R"({"contents":"a=1\n"})", app);
  EXPECT_EQ(saved.json, R"("/home/user/.config/com.varnel.ql820/config.properties")");
  EXPECT_EQ(answerCommandCall("load_config", "{}", app).json, R"("a=1\n")");

  // A file an older Windows editor saved comes back as UTF-8 text, saying how it was read; the
  // first save keeps it as it was.
  const std::filesystem::path target = "/home/user/.config/com.varnel.ql820/config.properties";
  // Written straight into the fake, past save_config. E9 and 80 are é and € in Windows-1252, but
  // as placed here they are not valid UTF-8.
  files.files_[target] = "topText.text=Caf\xE9 \x80\n";
  EXPECT_EQ(answerCommandCall("load_config", "{}", app).json,
            R"({"text":"topText.text=Café €\n","encoding":"windows-1252"})");
  // With a backup made, the answer is an object holding both paths in place of the plain path
  // string.
  EXPECT_EQ(answerCommandCall("save_config", R"({"contents":"a=2\n"})", app).json,
            R"({"path":"/home/user/.config/com.varnel.ql820/config.properties",)"
            R"("backup":"/home/user/.config/com.varnel.ql820/config.properties.bak"})");
  // The backup holds the original bytes, not the UTF-8 text the load returned.
  EXPECT_EQ(files.files_[std::filesystem::path(target.string() + ".bak")], "topText.text=Caf\xE9 \x80\n");

  EXPECT_EQ(answerCommandCall("test_connection", R"({"ip":"printer","port":9100})", app).json,
            R"("Connection OK: printer:9100")");
  // The fake turns this host name down; 111 is Linux's number for a refused connection.
  EXPECT_EQ(answerCommandCall("test_connection", R"({"ip":"refuse","port":9100})", app).json,
            R"j("Could not connect to refuse:9100: Connection refused (os error 111)")j");
  // Both tests are counted, the refused one too.
  EXPECT_EQ(network.connections, 2u);
  EXPECT_EQ(network.received, 0u) << "a connection test writes nothing";
}

}  // namespace
}  // namespace lindra
