// The call wire form: the command and its arguments as the bridge sends them,
// and the answer prefixed with its outcome.
#include "platform/call_wire.h"

#include <gtest/gtest.h>

namespace lindra::platform {
namespace {

TEST(CallWire, SplitsTheCommandFromItsArguments) {
  auto call = splitCall("\"test_connection\"\n{\"ip\":\"a\\nb\",\"port\":1}");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->command, "test_connection");
  EXPECT_EQ(call->argsJson, "{\"ip\":\"a\\nb\",\"port\":1}");

  // Escapes in the name are decoded, so the name arrives as sent.
  call = splitCall("\"load_config \\u00e9\"\n{}");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->command, "load_config \xC3\xA9");

  for (const char* malformed : {"", "test_connection", "\"test_connection\"", "test_connection\n{}", "42\n{}",
                                "\"unterminated\n{}"}) {
    EXPECT_FALSE(splitCall(malformed)) << malformed;
  }
}

TEST(CallWire, PrefixesTheAnswerWithItsOutcome) {
  EXPECT_EQ(encodeAnswer(CommandResult::successText("Connection OK: 127.0.0.1:9100")),
            "1\"Connection OK: 127.0.0.1:9100\"");
  EXPECT_EQ(encodeAnswer(CommandResult::success("null")), "1null");
  EXPECT_EQ(encodeAnswer(CommandResult::failure("Command x not found")), "0\"Command x not found\"");
}

}  // namespace
}  // namespace lindra::platform
