#pragma once
// The answer of one command: a JSON value on success, or a one-line error
// text (sent as a JSON string) on failure.
#include <string>
#include <string_view>

#include "json/json_read.h"

namespace lindra {

struct CommandResult {
  bool ok = false;
  std::string json;  // the JSON text of the success value or of the error string

  static CommandResult success(std::string jsonValue) { return {true, std::move(jsonValue)}; }
  static CommandResult successText(std::string_view text) { return {true, json::quote(text)}; }
  static CommandResult failure(std::string_view message) { return {false, json::quote(message)}; }
};

}  // namespace lindra
