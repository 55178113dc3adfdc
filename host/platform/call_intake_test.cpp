// Which calls the host takes: the bridge's own, from the program's origin,
// with no body read for a call it refuses.
#include "platform/call_intake.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "platform/call_wire.h"
#include "platform/origin.h"

namespace lindra::platform {
namespace {

// Runs intakeCall on one request per row and checks three things: the outcome, the exact refusal
// text, and whether the body was asked for.
TEST(CallIntake, TakesOnlyTheBridgesOwnCallsAndReadsNoBodyItRefuses) {
  const std::string foreign(kForeignCallerMessage);
  const std::string malformed = "malformed command call";
  const std::string type(kCallContentType);
  struct Case {
    const char* name;
    std::optional<std::string> origin;
    std::optional<std::string> contentType;
    std::string body;
    std::string refusal;  // empty: taken
    // Checked on taken calls too, where the body must have been read.
    bool bodyRead;
  };
  const Case cases[] = {
      {"own origin", std::string("lindra://app"), type, "\"load_config\"\n{}", "", true},
      {"no origin", std::nullopt, type, "\"load_config\"\n{}", "", true},
      {"foreign origin", std::string("http://127.0.0.1:8080"), type, "\"load_config\"\n{}", foreign, false},
      {"opaque origin", std::string("null"), type, "\"load_config\"\n{}", foreign, false},
      {"look-alike origin", std::string("lindra://app.example"), type, "\"load_config\"\n{}", foreign, false},
      {"no content type", std::string("lindra://app"), std::nullopt, "\"load_config\"\n{}", malformed, false},
      {"plain text", std::string("lindra://app"), std::string("text/plain"), "\"load_config\"\n{}", malformed,
       false},
      {"not the wire form", std::string("lindra://app"), type, "load_config", malformed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool bodyRead = false;
    const CallRequest request{c.origin, c.contentType, "lindra://app/index.html"};
    // The lambda stands for the backend's body reader and records that it was called.
    auto intake = intakeCall(request, [&] {
      bodyRead = true;
      return c.body;
    });
    EXPECT_EQ(bodyRead, c.bodyRead);
    if (c.refusal.empty()) {
      const auto* call = std::get_if<CommandCall>(&intake);
      // Fatal, as the pointer is used next; it ends the whole test, so later rows don't run.
      ASSERT_NE(call, nullptr);
      EXPECT_EQ(call->command, "load_config");
      // intakeCall stores where the arguments start, here 14, after the quoted name of 13
      // characters and the newline. An offset stays right when the call and its body are moved; a
      // view might not.
      EXPECT_EQ(call->argsJson(), "{}");
      EXPECT_EQ(call->documentUri, "lindra://app/index.html");
    } else {
      const auto* refusal = std::get_if<std::string>(&intake);
      ASSERT_NE(refusal, nullptr);
      EXPECT_EQ(*refusal, c.refusal);
    }
  }
}

}  // namespace
}  // namespace lindra::platform
