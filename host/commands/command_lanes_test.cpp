// The settings file's commands and the printer's run on lanes of their own:
// a print that waits on the printer never holds up a save, and the end of the
// program waits for every save whatever the printer does.
#include "commands/command_lanes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace lindra {
namespace {

using namespace std::chrono_literals;

TEST(CommandLanes, ASaveNeverWaitsBehindAStalledPrintAndIsWrittenAtTheEnd) {
  auto printer = std::make_shared<std::promise<void>>();
  auto printerAnswers = printer->get_future().share();
  std::promise<void> saved;
  auto savedNow = saved.get_future();
  std::promise<void> lateSaved;
  auto lateSavedNow = lateSaved.get_future();
  {
    CommandLanes lanes;
    lanes.post(Lane::printer, [printerAnswers] { printerAnswers.wait(); });
    lanes.post(Lane::settings, [&saved] { saved.set_value(); });
    EXPECT_EQ(savedNow.wait_for(10s), std::future_status::ready);

    // A save still queued when the window closes: the end waits for it, and
    // gives up only on the printer.
    lanes.post(Lane::settings, [] { std::this_thread::sleep_for(300ms); });
    lanes.post(Lane::settings, [&lateSaved] { lateSaved.set_value(); });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(lanes.finish(10s, 100ms));
    EXPECT_EQ(lateSavedNow.wait_for(0s), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  }
  printer->set_value();
}

}  // namespace
}  // namespace lindra
