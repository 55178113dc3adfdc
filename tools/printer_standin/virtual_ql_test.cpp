// The virtual printer: which jobs print on which state, and the status it
// then reports, read back through the host's own decoder.
#include "virtual_ql.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "print/ql_status.h"

namespace lindra::standin {
namespace {

using namespace std::chrono_literals;

// A job as Lindra sends it, reduced to its print information command.
std::vector<std::uint8_t> job(std::uint8_t type, std::uint8_t width, std::uint8_t length) {
  // Another command comes first, so the search has to move on to offset 4 before it finds 1B 69
  // 7A; type, width and length then stand at 8, 9 and 10.
  return {0x1B, 0x69, 0x61, 0x01, 0x1B, 0x69, 0x7A, 0x86, type, width, length, 0x2C, 0x01, 0, 0, 0, 0, 0x1A};
}
const auto kTape62 = job(0x0A, 62, 0);
const auto kLabels52 = job(0x0B, 52, 29);

print::QlStatus statusOf(const VirtualQl& printer) {
  const auto bytes = printer.status();
  // std::get throws if the decoder returned something other than a status, so an undecodable block
  // fails the test here.
  return std::get<print::QlStatus>(print::decodeQlStatus(bytes));
}

void set(VirtualQl& printer, std::initializer_list<const char*> settings) {
  for (const char* setting : settings) EXPECT_EQ(printer.apply(setting), std::nullopt) << setting;
}

// Uses a printer of its own, so the roll read back depends on this one setting.
print::LoadedRoll rollWith(const char* setting) {
  VirtualQl printer;
  set(printer, {setting});
  return statusOf(printer).roll;
}

using Words = std::vector<std::string>;

// Each case breaks one thing on a fresh printer and sends the same 62 mm job, then compares the
// refusal with the decoded status.
TEST(VirtualQl, EachErrorStopsThePrintAndIsReported) {
  const struct {
    std::initializer_list<const char*> settings;
    const char* why;
    Words errors;
  } cases[] = {
      {{"cover=open"}, "cover open", {"cover open"}},
      {{"media=none"}, "no media", {"no media"}},
      {{"cutter=jam"}, "cutter jam", {"cutter jam"}},
      {{"roll=50"}, "replace media", {"replace media"}},  // the job asks for 62 mm tape
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    VirtualQl printer;
    set(printer, c.settings);
    const auto outcome = printer.takeJob(kTape62);
    EXPECT_FALSE(outcome.printed);
    EXPECT_EQ(outcome.why, c.why);
    // Read after the job on purpose: "replace media" arises only when a job meets the wrong roll,
    // not when the roll is set.
    EXPECT_EQ(statusOf(printer).errors, c.errors);
    EXPECT_EQ(printer.printedLabels(), 0u);
  }
  EXPECT_EQ(print::rollName(rollWith("roll=29")), "29 mm continuous tape");
  EXPECT_EQ(print::rollName(rollWith("roll=54x29")), "54 x 29 mm die-cut labels");
}

// Follows the countdown from 3 to 0, the failure on the job after that, and the recovery by a new
// roll.
TEST(VirtualQl, TheRollRunsOutAfterNLabelsUntilANewOneIsLoaded) {
  VirtualQl printer;
  set(printer, {"roll=52x29", "end-after=3"});
  for (int label = 1; label <= 3; ++label) EXPECT_TRUE(printer.takeJob(kLabels52).printed) << label;
  const auto fourth = printer.takeJob(kLabels52);
  EXPECT_FALSE(fourth.printed);
  EXPECT_EQ(fourth.why, "end of media");
  EXPECT_EQ(statusOf(printer).errors, Words{"end of media"});
  // The status reports zero width and type once the roll has ended, although its size is still
  // stored.
  EXPECT_EQ(print::rollName(statusOf(printer).roll), "no roll");
  // The error lasts: a further job is refused as well.
  EXPECT_FALSE(printer.takeJob(kLabels52).printed);

  // Setting even the same size counts as a new roll; it clears both the error and the countdown,
  // so the next job prints.
  EXPECT_EQ(printer.apply("roll=52x29"), std::nullopt);
  EXPECT_TRUE(statusOf(printer).errors.empty());
  EXPECT_TRUE(printer.takeJob(kLabels52).printed);
  // Three labels before the roll ended and one after; the two refused jobs are not counted.
  EXPECT_EQ(printer.printedLabels(), 4u);
}

TEST(VirtualQl, APrintedLabelShowsThePrintingPhaseForItsTime) {
  VirtualQl printer;
  set(printer, {"phase-ms=150"});
  // No job has been taken yet, so setting a phase alone must not show as printing.
  EXPECT_FALSE(statusOf(printer).printing);
  ASSERT_TRUE(printer.takeJob(kTape62).printed);
  EXPECT_TRUE(statusOf(printer).printing);
  // 200 ms outlasts the 150 ms phase with some margin; the status is worked out from the clock
  // when asked, so nothing needs to end the phase.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(statusOf(printer).printing);
}

TEST(VirtualQl, BadSettingsAreNamed) {
  VirtualQl printer;
  EXPECT_EQ(printer.apply("roll=63"), "bad value for roll: 63");
  EXPECT_EQ(printer.apply("colour=red"), "unknown setting colour");
  EXPECT_EQ(printer.apply("cover"), "a setting is key=value, not cover");
  // The message repeats everything after the first equals sign, including the inner "slow=".
  EXPECT_EQ(printer.apply("snmp=slow=x"), "bad value for snmp: slow=x");
  EXPECT_EQ(printer.apply("snmp=slow=1500"), std::nullopt);
  EXPECT_EQ(printer.snmpBehaviour(), SnmpBehaviour::Slow);
  EXPECT_EQ(printer.slowAnswer(), 1500ms);
}

}  // namespace
}  // namespace lindra::standin
