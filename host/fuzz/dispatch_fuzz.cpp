// Fuzzes the command dispatcher: the input is a command name, a newline, and
// the arguments text. Every answer must be valid JSON; nothing may crash.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/dispatch.h"
#include "testing/fake_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view command = newline == std::string_view::npos ? input : input.substr(0, newline);
  const std::string_view args = newline == std::string_view::npos ? "{}" : input.substr(newline + 1);

  // Fresh in-memory files and sockets per input: nothing carries over.
  lindra::fakes::FakeFiles files;
  lindra::fakes::FakeNetwork network;
  lindra::AppContext app;
  app.files = &files;
  app.network = &network;
  const lindra::CommandResult result = lindra::answerCommandCall(command, args, app);
  simdjson::dom::parser parser;
  simdjson::dom::element answer;
  if (parser.parse(result.json).get(answer) != simdjson::SUCCESS) std::abort();
  // Every failure travels as one line of text.
  if (!result.ok && (!answer.is_string() || std::string_view(answer).find('\n') != std::string_view::npos)) {
    std::abort();
  }
  return 0;
}
