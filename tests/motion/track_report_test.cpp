/*
 * Checks the per-strategy figures that the statistics report over many trials. Each test turns
 * made-up client runs into a trial's summary text, feeds that to the statistics, then splits the
 * tab-separated report into rows and compares fields with values worked out by hand. The order of
 * clients in the summary is exact, circle, star, periodic, and the rows are looked up by strategy
 * and measure. The last test checks a track's contact label instead.
 */
#include "motion/track_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <array>
#include <map>
#include <sstream>

#include "motion_fixtures.h"

namespace talvenor {
namespace {

using namespace testing_motion;

// A client's run as the statistics see it.
struct TRunFigures {
  int Contacts = 0;
  double WrongFraction = 0;
  int ObjectsSent = 0;
};

// The summary lines of a trial whose four clients had these figures.
std::string SummaryLines(const std::array<TRunFigures, StrategyCount>& Runs) {
  std::string Lines;
  for (const TRunFigures& Run : Runs) {
    // The fraction travels as the decimal value of its 64-bit pattern, so it arrives exactly: 0.5
    // is written as 4602678819172646912, while std::to_string would turn 1e-7 into 0.000000.
    std::uint64_t Bits = 0;
    std::memcpy(&Bits, &Run.WrongFraction, sizeof Bits);
    Lines += std::to_string(Run.Contacts) + ' ' + std::to_string(Bits) + ' ' + std::to_string(Run.ObjectsSent) + '\n';
  }
  return Lines;
}

std::map<std::string, std::vector<std::string>> ReportRows(const TMovesStats& Stats) {
  std::istringstream Report(Stats.Report());
  std::string Line;
  std::getline(Report, Line);
  EXPECT_EQ(Line, "strategy\tmeasure\tcount\tmean\tsd\tmin\tmedian\tmax");
  std::map<std::string, std::vector<std::string>> Rows;
  while (std::getline(Report, Line)) {
    std::vector<std::string> F;
    std::istringstream In(Line);
    for (std::string Field; std::getline(In, Field, '\t');) F.push_back(Field);
    // getline yields no field after a final tab, so an empty last column has to be added by hand
    // to keep eight fields.
    if (Line.back() == '\t') F.emplace_back();
    EXPECT_EQ(F.size(), 8u) << Line;
    // The two names become the key, which leaves 0 count, 1 mean, 2 sd, 3 min, 4 median, 5 max.
    Rows[F[0] + " " + F[1]] = {F.begin() + 2, F.end()};
  }
  // Four strategies times three measures; a repeated name pair would collapse into one key and
  // show up here.
  EXPECT_EQ(Rows.size(), 12u);
  return Rows;
}

TEST(MovesStats, SummarisesEachStrategyOverTheTrials) {
  // Counts are divided by this 50: the periodic client's 51 contacts read 1.02 per unit.
  TMovesStats Stats(50);
  // Exact contacts 1, 4, 2, 9 (0.02, 0.08, 0.04, 0.18 per unit); the star wrong along 0.5, 0.25, 0, 0.125.
  const int Contacts[] = {1, 4, 2, 9};
  const double Wrong[] = {0.5, 0.25, 0, 0.125};
  for (int K = 0; K < 4; ++K)
    Stats.Add(SummaryLines(
        {{{Contacts[K], 0, 3 * Contacts[K]}, {Contacts[K] * 10, 1e-7}, {Contacts[K], Wrong[K]}, {51, Wrong[K] / 2, 7}}}));
  // Indexing a missing key inserts an empty vector, hence the size assertions before fields are
  // read; references into a map survive such insertions.
  auto Rows = ReportRows(Stats);
  const std::vector<std::string>& Exact = Rows["exact contacts_per_unit"];
  ASSERT_EQ(Exact.size(), 6u);
  EXPECT_EQ(Exact[0], "4");
  EXPECT_EQ(Exact[1], "0.08");
  EXPECT_NEAR(std::stod(Exact[2]), std::sqrt(38.0 / 3) / 50, 1e-15);  // squares 9, 0, 4, 25 about the mean 4
  EXPECT_EQ(Exact[3], "0.02");
  EXPECT_EQ(Exact[4], "0.06");  // (2 + 4) / 2 over 50
  EXPECT_EQ(Exact[5], "0.18");
  // Circle contacts are 10, 40, 20, 90, so the median is (20 + 40) / 2 over 50.
  EXPECT_EQ(Rows["circle contacts_per_unit"][4], "0.6");
  EXPECT_EQ(Rows["exact wrong_fraction"], (std::vector<std::string>{"4", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Rows["star wrong_fraction"][1], "0.21875");
  EXPECT_EQ(Rows["star wrong_fraction"][3], "0");
  EXPECT_EQ(Rows["star wrong_fraction"][4], "0.1875");  // (0.125 + 0.25) / 2
  EXPECT_EQ(Rows["star wrong_fraction"][5], "0.5");
  EXPECT_EQ(Rows["periodic contacts_per_unit"], (std::vector<std::string>{"4", "1.02", "0", "1.02", "1.02", "1.02"}));
  EXPECT_EQ(Rows["circle wrong_fraction"][1], "1e-07");
  // The exact client sent 3, 12, 6, 27 objects: 0.06 to 0.54 per unit, mean 0.24, median 0.18.
  const std::vector<std::string>& Sent = Rows["exact objects_sent_per_unit"];
  ASSERT_EQ(Sent.size(), 6u);
  EXPECT_EQ(Sent[0], "4");
  EXPECT_EQ(Sent[1], "0.24");
  EXPECT_NEAR(std::stod(Sent[2]), 3 * std::sqrt(38.0 / 3) / 50, 1e-15);
  EXPECT_EQ((std::vector<std::string>{Sent[3], Sent[4], Sent[5]}), (std::vector<std::string>{"0.06", "0.18", "0.54"}));
  EXPECT_EQ(Rows["periodic objects_sent_per_unit"], (std::vector<std::string>{"4", "0.14", "0", "0.14", "0.14", "0.14"}));
}

TEST(MovesStats, OneTrialHasNoDeviation) {
  TMovesStats One(100);
  One.Add(SummaryLines({{{3, 0, 6}, {30, 0}, {5, 0.5}, {101, 0.25}}}));
  auto Rows = ReportRows(One);
  // The deviation divides by one less than the count, so a single trial leaves its field empty
  // rather than 0.
  EXPECT_EQ(Rows["exact contacts_per_unit"], (std::vector<std::string>{"1", "0.03", "", "0.03", "0.03", "0.03"}));
  EXPECT_EQ(Rows["periodic wrong_fraction"], (std::vector<std::string>{"1", "0.25", "", "0.25", "0.25", "0.25"}));
  EXPECT_EQ(Rows["exact objects_sent_per_unit"], (std::vector<std::string>{"1", "0.06", "", "0.06", "0.06", "0.06"}));
}

// The window's label: the contacts of each client, in two lines.
TEST(TrackContactsText, CountsEveryClient) {
  // The path leaves the circle once, at 10.5, giving the exact client two contacts; over its
  // length of 40 the periodic one asks at 0, 1, ..., 40.
  auto State = Scene(10.5, {{50, 50}});
  const TTrack Track = RunStrategies(*State, Polyline({{50, 50}, {90, 50}}), TTrackSettings{});
  EXPECT_EQ(TrackContactsText(Track),
            "Contacts: exact 2, circle " + std::to_string(Track.Run(TStrategy::Circle).Contacts.size()) + "\nstar " +
                std::to_string(Track.Run(TStrategy::Star).Contacts.size()) + ", periodic 41");
}

}  // namespace
}  // namespace talvenor
