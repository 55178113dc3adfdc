/*
 * Builds the refusal texts that readArguments returns when a call's arguments cannot be used; the
 * views passed in are copied into a new string, so the result does not depend on their lifetime.
 */
#include "commands/command_arguments.h"

namespace lindra {

std::string notJsonRefusal(std::string_view command, std::string_view error) {
  return "invalid args for command `" + std::string(command) + "`: not valid JSON (" + std::string(error) +
         ")";
}

std::string unreadableRefusal(std::string_view command, std::string_view reason) {
  return "invalid args for command `" + std::string(command) + "`: " + std::string(reason);
}

// For test_connection and ip: "command test_connection missing required key ip".
std::string missingKeyRefusal(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalidArgsRefusal(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

}  // namespace lindra
