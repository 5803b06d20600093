// talvenor-cli with moving clients: the track files, their statistics and
// their usage errors.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "cli/cli_options.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/usage_errors.h"

namespace talvenor {
namespace {


// Moving clients: the rows stay as they are, the track files are the same
// bytes for any thread count, and they agree with each other.
TEST_F(Cli, TrackFilesAreTheSameWhateverTheThreadCountAndAgree) {
  const std::string Study = "--seed 5 --seed-step 3 --trials 12 --objects 150 --radius 6 --format table";
  const std::string Files = " --moves moves$T.tsv --track-path path$T.tsv --track-events events$T.tsv";
  // Substitutes the thread count for --threads and for "$T" in the file names, so the runs with 1
  // and 5 threads write moves1.tsv and moves5.tsv side by side and neither overwrites the other.
  auto With = [&](const char* T) {
    std::string Arguments = Study + " --track walk --leg 3 --period 2 --threads " + T + Files;
    // Each pass swaps one two-character "$T" for T, which holds no "$T" itself, so the search runs
    // out and the loop ends.
    for (std::size_t At; (At = Arguments.find("$T")) != std::string::npos;) Arguments.replace(At, 2, T);
    return Run(Arguments);
  };
  const TRun One = With("1"), Many = With("5");
  ASSERT_EQ(One.Status, 0) << One.Err;
  EXPECT_EQ(Many.Out, One.Out);
  // Study names no track option, so this run shows that adding a track changes nothing on standard
  // output.
  EXPECT_EQ(Run(Study).Out, One.Out);  // the trials themselves are untouched
  for (const char* Name : {"moves", "path", "events"})
    EXPECT_EQ(ReadAll(Directory / (std::string(Name) + "5.tsv")), ReadAll(Directory / (std::string(Name) + "1.tsv")))
        << Name;

  std::istringstream Moves(ReadAll(Directory / "moves1.tsv"));
  std::string Line;
  std::getline(Moves, Line);
  EXPECT_EQ(Line, "trial\tstrategy\tlength\tcontacts\tcontacts_per_unit\twrong_length\twrong_fraction\tobjects_sent");
  // Filled from the moves file and later compared whole with the counts taken from the events
  // file.
  std::map<std::pair<std::string, std::string>, long> Contacts;  // (trial, strategy)
  int MoveLines = 0;
  while (std::getline(Moves, Line)) {
    std::istringstream Fields(Line);
    std::string Trial, Strategy, Length;
    long Count = 0;
    Fields >> Trial >> Strategy >> Length >> Count;
    EXPECT_EQ(Length, "100");
    // A period of 2 over a length of 100 gives 50 steps, and the contact at the start makes 51.
    if (Strategy == "periodic") {
      EXPECT_EQ(Count, 51);  // at 0, 2, ..., 100
    }
    // The two zeros are wrong_length and wrong_fraction; the tab after them is there because
    // objects_sent follows.
    if (Strategy == "exact") {
      EXPECT_NE(Line.find("\t0\t0\t"), std::string::npos) << Line;  // never wrong
    }
    // A repeated trial and strategy would overwrite its entry here, so the rows are counted
    // separately in MoveLines.
    Contacts[{Trial, Strategy}] = Count;
    ++MoveLines;
  }
  // Twelve trials, each with one row for each of four strategies.
  EXPECT_EQ(MoveLines, 12 * 4);

  // One events line per contact, the first of each at travel 0 at the query point.
  std::istringstream Events(ReadAll(Directory / "events1.tsv"));
  std::getline(Events, Line);
  EXPECT_EQ(Line, "trial\tstrategy\ttravelled\tx\ty");
  std::map<std::pair<std::string, std::string>, long> Counted;
  while (std::getline(Events, Line)) {
    std::istringstream Fields(Line);
    std::string Trial, Strategy;
    Fields >> Trial >> Strategy;
    ++Counted[{Trial, Strategy}];
  }
  // Map equality needs the same keys as well as the same counts: a strategy with a row in the
  // moves file but no event would be missing from Counted and fail.
  EXPECT_EQ(Counted, Contacts);

  // The path starts at each trial's query point, as the table gives it.
  std::istringstream Table(One.Out), Path(ReadAll(Directory / "path1.tsv"));
  std::getline(Table, Line);
  std::getline(Path, Line);
  EXPECT_EQ(Line, "trial\tvertex\tx\ty");
  // Coordinates stay as text, so the path file and the table must print the same digits, not
  // merely nearby numbers.
  std::map<std::string, std::string> Starts;
  while (std::getline(Path, Line)) {
    std::istringstream Fields(Line);
    std::string Trial, Vertex, X, Y;
    Fields >> Trial >> Vertex >> X >> Y;
    if (Vertex == "0") Starts[Trial] = X + "\t" + Y;
  }
  // Checked first because Starts[Trial] below would insert an empty string for an absent trial.
  ASSERT_EQ(Starts.size(), 12u);
  while (std::getline(Table, Line)) {
    std::istringstream Fields(Line);
    std::string Trial, Seed, Radius, Objects, X, Y;
    Fields >> Trial >> Seed >> Radius >> Objects >> X >> Y;
    EXPECT_EQ(Starts[Trial], X + "\t" + Y) << "trial " << Trial;
  }
}

// The statistics, recomputed from the --moves file.
TEST_F(Cli, MovesStatsSummariseTheMovesFile) {
  const TRun R = Run("--seed 77 --trials 9 --objects 100 --radius 8 --track line --moves m.tsv --moves-stats s.tsv");
  ASSERT_EQ(R.Status, 0) << R.Err;
  // Keyed by strategy, each vector gathering one value per trial in file order.
  std::map<std::string, std::vector<double>> PerUnit, Wrong, Sent;
  std::istringstream Moves(ReadAll(Directory / "m.tsv"));
  std::string Line;
  std::getline(Moves, Line);
  while (std::getline(Moves, Line)) {
    std::istringstream Fields(Line);
    std::string Trial, Strategy, Length, Contacts, Unit, WrongLength, Fraction, ObjectsSent;
    Fields >> Trial >> Strategy >> Length >> Contacts >> Unit >> WrongLength >> Fraction >> ObjectsSent;
    PerUnit[Strategy].push_back(std::stod(Unit));
    Wrong[Strategy].push_back(std::stod(Fraction));
    // The moves file holds the total sent, while the statistics are per unit of length, so the
    // total is divided by the track's length: 250 sent over 100 counts as 2.5.
    Sent[Strategy].push_back(std::stod(ObjectsSent) / std::stod(Length));
  }
  std::istringstream Stats(ReadAll(Directory / "s.tsv"));
  std::getline(Stats, Line);
  EXPECT_EQ(Line, "strategy\tmeasure\tcount\tmean\tsd\tmin\tmedian\tmax");
  int Lines = 0;
  while (std::getline(Stats, Line)) {
    std::istringstream Fields(Line);
    std::string Strategy, Measure;
    double Count, Mean, Sd, Min, Median, Max;
    Fields >> Strategy >> Measure >> Count >> Mean >> Sd >> Min >> Median >> Max;
    // A measure other than the two named here is taken to be objects_sent_per_unit.
    std::vector<double> Values = Measure == "contacts_per_unit" ? PerUnit[Strategy]
                                 : Measure == "wrong_fraction"  ? Wrong[Strategy]
                                                                : Sent[Strategy];
    // Stops the test before front() and Values[4] are read, as a strategy unknown to the maps
    // yields an empty vector.
    ASSERT_EQ(Values.size(), 9u) << Line;
    std::sort(Values.begin(), Values.end());
    double Sum = 0, Squares = 0;
    for (double V : Values) Sum += V;
    // Squared deviations from the mean; dividing by 8 below, one less than the nine values, gives
    // the sample standard deviation.
    for (double V : Values) Squares += (V - Sum / 9) * (V - Sum / 9);
    EXPECT_EQ(Count, 9) << Line;
    // The tolerance grows with the sum, and the added 1 keeps it above zero when the values are
    // all 0, as the exact strategy's wrong fractions are.
    EXPECT_NEAR(Mean, Sum / 9, 1e-12 * (1 + Sum)) << Line;
    EXPECT_NEAR(Sd, std::sqrt(Squares / 8), 1e-9 * (1 + Sum)) << Line;
    EXPECT_DOUBLE_EQ(Min, Values.front()) << Line;  // objects sent per unit are divided here in double
    // With nine sorted values the median is the fifth, so no averaging of two middle values is
    // needed.
    EXPECT_DOUBLE_EQ(Median, Values[4]) << Line;
    EXPECT_DOUBLE_EQ(Max, Values.back()) << Line;
    ++Lines;
  }
  // Four strategies with three measures each.
  EXPECT_EQ(Lines, 12);
}

// Covers file options without a track, kinds that are unknown or in the wrong case, values that
// are not positive numbers, 1e999 which overflows a double, and a period far too small for the
// track's length.
TEST_F(Cli, TrackUsageErrorsExitTwo) {
  for (const char* Arguments :
       {"--moves m.tsv", "--track-path p.tsv", "--track-events e.tsv", "--moves-stats s.tsv", "--track spiral",
        "--track Line", "--track line --track-length 0", "--track walk --leg -1", "--track line --period abc",
        "--track line --track-length 1e999", "--track line --period 1e-9", "--track waypoint --leg 0"}) {
    const TRun R = Run(Arguments);
    EXPECT_EQ(R.Status, 2) << Arguments;
    ExpectOneLineUsageError(R.Err, Arguments);
  }
  EXPECT_NE(Run("--moves m.tsv").Err.find("--moves needs --track"), std::string::npos);
  EXPECT_EQ(Run("--seed 1 --track line --moves \"\"").Status, 0);  // an empty name asks for no file
}

// Track lengths are read like the radius, with the locale's separator; the
// study files keep '.' so that tools read them as they are.
TEST_F(Cli, TrackLengthsFollowACommaLocale) {
  const std::string Comma = CommaLocale(Directory);
  if (Comma.empty()) GTEST_SKIP() << "localedef is not available";
  const TRun R = Run("--seed 3 --objects 20 --track walk --track-length 10,5 --leg 2,5 --period 0,5 --moves m.tsv", Comma);
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Moves = ReadAll(Directory / "m.tsv");
  // A length of 10.5 in periods of 0.5 is 21 steps, so 22 contacts with the one at the start; the
  // length is written with a point although it was given with a comma.
  EXPECT_NE(Moves.find("\n0\tperiodic\t10.5\t22\t"), std::string::npos) << Moves;
  // Under the comma locale a point is not accepted as the separator, so the same length written
  // 10.5 is a usage error.
  EXPECT_EQ(Run("--seed 3 --track walk --track-length 10.5", Comma).Status, 2);
}

// The track options as the parser reads them, in process.
TEST(ParseTrackOptions, ReadsEachIntoTheTrackSettings) {
  // Files is the number of track files expected to be opened, which leaves out options given an
  // empty name.
  struct TCase {
    std::vector<std::string> Arguments;
    TPathKind Kind;
    double Length, Leg, Period;
    std::size_t Files;
  };
  // Values not given fall back to length 100, leg 5 and period 1. Both "--name value" and
  // "--name=value" are read, in any order, and of two --track options the last one counts.
  const TCase Cases[] = {
      {{"--track", "line"}, TPathKind::Line, 100, 5, 1, 0},
      {{"--track=walk", "--leg", "2.5", "--period=0.25"}, TPathKind::Walk, 100, 2.5, 0.25, 0},
      {{"--track-length", "30", "--track", "waypoint", "--moves", "m"}, TPathKind::Waypoint, 30, 5, 1, 1},
      {{"--moves-stats", "s", "--track", "line", "--track-path=p", "--track-events", "e"}, TPathKind::Line, 100, 5, 1, 3},
      {{"--track", "line", "--moves="}, TPathKind::Line, 100, 5, 1, 0},  // an empty name asks for no file
      {{"--track", "walk", "--track", "line", "--track-length", "1e3"}, TPathKind::Line, 1000, 5, 1, 0},
  };
  for (const TCase& Case : Cases) {
    const TCliOptions Options = ParseCliOptions(Case.Arguments);
    // An assertion, since the settings are read through this pointer on the next line.
    ASSERT_NE(Options.Track, nullptr) << Case.Arguments[0];
    const TTrackSettings& Track = Options.Track->Settings;
    EXPECT_EQ(Track.Kind, Case.Kind) << Case.Arguments[0];
    EXPECT_EQ(Track.Length, Case.Length) << Case.Arguments[0];
    EXPECT_EQ(Track.Leg, Case.Leg) << Case.Arguments[0];
    EXPECT_EQ(Track.Period, Case.Period) << Case.Arguments[0];
    EXPECT_EQ(Options.TrialFiles.size(), Case.Files) << Case.Arguments[0];
    EXPECT_EQ(Options.Study.TrialOutputs.size(), Case.Files + 1) << Case.Arguments[0];  // and standard output
  }
  // Unlike the file options, --leg without --track is accepted and simply leads to no track.
  EXPECT_EQ(ParseCliOptions({"--leg", "3"}).Track, nullptr) << "no track without --track";
}

TEST(ParseTrackOptions, RejectsWhatDoesNotFitTheUsage) {
  // Messages are compared in full, so the option name and the quoted value must match exactly. In
  // the last two cases the number is positive but 100 / 1e-6 would make 1e8 steps, whereas a
  // period of 0.25, 400 steps, is accepted above.
  const TUsageCases Cases = {
      {{"--moves", "m"}, "--moves needs --track"},
      {{"--track-events", "e", "--moves", "m"}, "--track-events needs --track"},
      {{"--moves-stats", "s"}, "--moves-stats needs --track"},
      {{"--track", "circle"}, "--track is 'line', 'waypoint' or 'walk', not 'circle'"},
      {{"--track", ""}, "--track is 'line', 'waypoint' or 'walk', not ''"},
      {{"--track", "line", "--track-length", "0"}, "--track-length needs a positive number, not '0'"},
      {{"--track", "line", "--track-length", "-5"}, "--track-length needs a positive number, not '-5'"},
      {{"--track", "line", "--leg", "x"}, "--leg needs a positive number, not 'x'"},
      {{"--track", "line", "--period", ""}, "--period needs a positive number, not ''"},
      {{"--track", "line", "--period", "1e-6"}, "--period is too short for the track's length"},
      {{"--track", "walk", "--leg", "1e-6"}, "--leg is too short for the track's length"},
  };
  ExpectUsageErrors(Cases);
}

}  // namespace
}  // namespace talvenor
