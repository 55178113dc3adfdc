/*
 * Compares the printed report with text worked out by hand: each test fills a StartupFigures with
 * a few rounds, and reportOf catches the output in memory. The expected strings fix the column
 * widths too, so a change of format must be repeated here.
 */
#include "startup_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lindra::bench {
namespace {

std::string reportOf(const StartupFigures& figures) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  printStartupReport(out, figures);
  // Closing flushes the stream and brings text and size up to date, so both are read only
  // afterwards. The buffer then belongs to the caller, hence the free.
  std::fclose(out);
  std::string report(text, size);
  std::free(text);
  return report;
}

// Ratios pair each round with the reference's same round; a failed run on either side leaves
// that round out of the round ratios, and a program with no run done shows dashes.
TEST(StartupReport, GivesMediansAndRatiosToTheLastProgramRoundByRound) {
  StartupFigures figures;
  figures.rounds = 3;
  figures.loadBefore = "1.50 1.20 0.90";
  figures.loadAfter = "2.00 1.40 1.00";
  figures.modes = {"cold", "warm"};
  figures.programs = {"lindra", "floor"};
  // The finished runs 600 and 500 have the median 550 against 380 for floor, and 550 / 380 gives
  // 1.45. Rounds one and three give 600 / 400 = 1.5 and 500 / 250 = 2, whose median is 1.75.
  figures.times[figureKey("cold", "lindra")] = {600, std::nullopt, 500};
  figures.times[figureKey("cold", "floor")] = {400, 380, 250};
  figures.times[figureKey("warm", "lindra")] = {std::nullopt, std::nullopt, std::nullopt};
  figures.times[figureKey("warm", "floor")] = {300, 310, 320};
  EXPECT_EQ(reportOf(figures),
            "Start-up, exec -> finished preview on screen, 3 interleaved rounds\n"
            "load average before: 1.50 1.20 0.90, after: 2.00 1.40 1.00\n"
            "mode  program           min   median      max  failed   ratio to floor (of medians; median of "
            "round ratios)\n"
            "cold  lindra            500      550      600       1   1.45; 1.75\n"
            "cold  floor             250      380      400       0   1.00; 1.00\n"
            "warm  lindra              -        -        -       3\n"
            "warm  floor             300      310      320       0   1.00; 1.00\n");
}

TEST(StartupReport, ShowsDashesWhenNoRoundHasBothTheProgramAndTheReferenceDone) {
  StartupFigures figures;
  figures.rounds = 2;
  figures.loadBefore = figures.loadAfter = "0.00 0.00 0.00";
  figures.modes = {"warm"};
  figures.programs = {"lindra", "floor"};
  // Each program finished one run, but in different rounds, so lindra shows dashes despite its
  // 500. The reference pairs with itself and keeps its figures.
  figures.times[figureKey("warm", "lindra")] = {500, std::nullopt};
  figures.times[figureKey("warm", "floor")] = {std::nullopt, 400};
  const std::string report = reportOf(figures);
  EXPECT_NE(report.find("\nwarm  lindra              -        -        -       1\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("\nwarm  floor             400      400      400       1   1.00; 1.00\n"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace lindra::bench
