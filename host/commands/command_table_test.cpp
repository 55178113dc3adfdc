// The command table: one row per command, found by its exact name, each on
// its lane.
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace lindra {
namespace {

// A repeated name would leave one of its rows out of reach, since a lookup by name returns a
// single row.
TEST(CommandTable, FindsEachRowByItsExactNameOnly) {
  std::set<std::string_view> names;
  for (const CommandRow& row : commandTable()) {
    EXPECT_TRUE(names.insert(row.name).second) << "two rows named " << row.name;
    // Compares addresses, so the lookup must hand back the table's own row and not an equal copy.
    EXPECT_EQ(findCommand(row.name), &row);
    EXPECT_NE(row.run, nullptr) << row.name;
  }
  for (const char* name : {"load_config", "save_config", "test_connection", "print_label", "printer_status"})
    EXPECT_TRUE(names.contains(name)) << name;
  // Near misses: another case, a space after or before, one letter more, a mere prefix and the
  // empty name.
  for (const char* other : {"Load_config", "save_config ", " print_label", "load_configs", "print", ""})
    EXPECT_EQ(findCommand(other), nullptr) << other;
}

TEST(CommandTable, SettingsCommandsAreTheFileOnes) {
  // The lane decides which worker a call waits on, so a settings command moved to the printer's
  // lane could be held up by a print.
  EXPECT_EQ(findCommand("load_config")->lane, Lane::settings);
  EXPECT_EQ(findCommand("save_config")->lane, Lane::settings);
  for (const char* other : {"print_label", "test_connection", "printer_status"})
    EXPECT_EQ(findCommand(other)->lane, Lane::printer);
}

}  // namespace
}  // namespace lindra
