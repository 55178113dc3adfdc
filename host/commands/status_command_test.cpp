// printer_status through the bridge: its refusals, and its answers from the
// virtual printer's SNMP agent and from a printer that gives none.
#include "commands/status_command.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/dispatch.h"
#include "snmp_responder.h"
#include "testing/fake_system.h"

namespace lindra {
namespace {

// The pieces are spliced in as raw JSON, so a caller brings the quotes around a text itself; that
// is how a case can pass the number 5 as the community.
std::string args(const std::string& ip, const std::string& port, const std::string& community) {
  return R"({"ip":)" + ip + R"(,"port":)" + port + R"(,"community":)" + community + "}";
}

TEST(PrinterStatusCommand, BadArgumentsGetTheBridgesRefusalsAndSendNothing) {
  const struct {
    std::string args;
    // The refusal as JSON text: a quoted string, so the quotes inside each raw literal belong to
    // it.
    const char* answer;
  } cases[] = {
      {R"({"port":161,"community":"public"})", R"("command printer_status missing required key ip")"},
      {R"({"ip":"192.0.2.1","community":"public"})", R"("command printer_status missing required key port")"},
      {R"({"ip":"192.0.2.1","port":161})", R"("command printer_status missing required key community")"},
      {args(R"("192.0.2.1")", "70000", R"("public")"),
       R"("invalid args `port` for command `printer_status`: invalid value: integer `70000`, expected u16")"},
      {args(R"("192.0.2.1")", "161", "5"),
       R"("invalid args `community` for command `printer_status`: invalid type: integer `5`, expected a string")"},
      {args(R"("192.0.2.1")", "161", "\"" + std::string(256, 'c') + "\""),
       R"("invalid args `community` for command `printer_status`: the SNMP community has 256 bytes, more than 255")"},
      {args(R"("192.0.2.1")", "161", R"("pub\nlic")"),
       R"("invalid args `community` for command `printer_status`: the SNMP community holds a control character")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // Each case gets its own network, so the datagram count read at the end belongs to that case
    // alone.
    fakes::FakeNetwork network;
    AppContext app;
    app.network = &network;
    const CommandResult result = answerCommandCall("printer_status", c.args, app);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.json, c.answer);
    // Zero datagrams shows that the arguments were refused before a printer was asked anything.
    EXPECT_EQ(network.datagrams, 0u);
  }
}

TEST(PrinterStatusCommand, AnswersTheStatusOrWhyThereIsNone) {
  standin::VirtualQl printer;
  // An empty optional means the setting was taken. The test stops here otherwise, since the JSON
  // expected below depends on both settings.
  ASSERT_EQ(printer.apply("roll=62"), std::nullopt);
  ASSERT_EQ(printer.apply("cover=open"), std::nullopt);
  standin::SnmpResponder agent(printer, "127.0.0.1");
  // The address has a space on each side and must still be read. The port is asked of the agent,
  // not fixed at 161.
  const CommandResult read = answerCommandCall(
      "printer_status", args(R"(" 127.0.0.1 ")", std::to_string(agent.port()), R"("public")"), AppContext{});
  EXPECT_TRUE(read.ok);
  // The whole text is compared, so the order of the keys counts too. The open cover shows under
  // errors while the phase stays waiting.
  EXPECT_EQ(read.json,
            R"({"available":true,"model":"QL-820NWB","description":"Brother QL-820NWB",)"
            R"("roll":{"name":"62 mm continuous tape","kind":"continuous","widthMm":62,"lengthMm":0},)"
            R"("media":["CONTINUOUS_62_BLACK_RED","CONTINUOUS_62","CONTINUOUS_62_FILM",)"
            R"("CONTINUOUS_62_YELLOW_FILM","CONTINUOUS_62_CLEAR_FILM","CONTINUOUS_62_REMOVABLE",)"
            R"("CONTINUOUS_62_YELLOW_REMOVABLE"],)"
            R"("note":"the printer does not say whether the 62 mm tape is black/red or black only",)"
            R"("errors":["cover open"],"busy":[],"phase":"waiting"})");

  fakes::FakeNetwork silent;
  AppContext app;
  app.network = &silent;
  const CommandResult none = answerCommandCall("printer_status", args(R"("192.0.2.1")", "161", R"("")"), app);
  // No answer from the printer is still a successful command: ok stays true and available is
  // false. The empty community passes the argument checks as well.
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.json, R"({"available":false,"why":"no SNMP answer within 1 s"})");
  EXPECT_EQ(silent.datagrams, 2u);  // a v2c try and a v1 try
}

}  // namespace
}  // namespace lindra
