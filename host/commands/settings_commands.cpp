/*
 * Loads and saves the settings text and words the outcome for the interface. Both commands use the
 * context's own settings object when there is one, and otherwise a SettingsFile built for that
 * single call over the context's files.
 */
#include "commands/settings_commands.h"

#include <array>
#include <string>

#include "json/json_read.h"
#include "settings/settings_file.h"

namespace lindra {

CommandResult runLoadConfig(const CommandInput&, const AppContext& app) {
  LoadOutcome outcome = app.settings ? app.settings->load() : SettingsFile(*app.files, app.identifier).load();
  if (!outcome.ok) return CommandResult::failure(outcome.error);
  // A missing text is an answer, not an error: null, where an empty text gives an empty string.
  if (!outcome.text) return CommandResult::success("null");
  // The usual answer is a bare string; an object is sent just for a converted file.
  if (!outcome.readAsWindows1252) return CommandResult::successText(*outcome.text);
  // The interface says how the file was read.
  return CommandResult::success("{\"text\":" + json::quote(*outcome.text) +
                                ",\"encoding\":\"windows-1252\"}");
}

CommandResult runSaveConfig(const CommandInput& input, const AppContext& app) {
  std::string contents;
  if (auto refusal =
          readArguments(input, std::array<std::string_view, 1>{"contents"},
                        [&](std::size_t, json::Value v) { return json::readString(v, contents); })) {
    return CommandResult::failure(*refusal);
  }
  SaveOutcome outcome =
      app.settings ? app.settings->save(contents) : SettingsFile(*app.files, app.identifier).save(contents);
  // One field serves both outcomes: the error text on failure, the saved path on success.
  if (!outcome.ok) return CommandResult::failure(outcome.pathOrError);
  if (!outcome.backup) return CommandResult::successText(outcome.pathOrError);
  // The interface tells the user where the file that could not be read was kept.
  return CommandResult::success("{\"path\":" + json::quote(outcome.pathOrError) +
                                ",\"backup\":" + json::quote(*outcome.backup) + "}");
}

}  // namespace lindra
