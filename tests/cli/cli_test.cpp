// talvenor-cli as a user runs it: through the shell, reading what it prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace talvenor {
namespace {

namespace fs = std::filesystem;

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

std::string ReadAll(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    Directory = fs::temp_directory_path() / ("talvenor-cli-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Directory);
  }
  void TearDown() override { fs::remove_all(Directory); }

  // Runs the CLI with Arguments as shell words, in the test's own folder.
  TRun Run(const std::string& Arguments, const std::string& Environment = "") const {
    const std::string Command = "cd '" + Directory.string() + "' && " + Environment + " '" TALVENOR_CLI "' " + Arguments +
                                " > out.txt 2> err.txt";
    TRun Result;
    const int Raw = std::system(Command.c_str());
    Result.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    Result.Out = ReadAll(Directory / "out.txt");
    Result.Err = ReadAll(Directory / "err.txt");
    return Result;
  }

  fs::path Directory;
};

TEST_F(Cli, SeedOneFiveObjectsPrintsTheRowOfTheWindow) {
  const TRun R = Run("--seed 1 --objects 5 --radius 10");
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out.rfind("1.20\t1.20\t1.20\t1.10", 0), 0U);
  EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\t'), 361);
  EXPECT_EQ(R.Out.substr(R.Out.size() - 2), "\t\n");
  EXPECT_EQ(R.Err, "");
  EXPECT_EQ(Run("--seed=1 --objects=5 --radius=10").Out, R.Out);
}

TEST_F(Cli, DefaultsAreTheWindowsAndValuesMayBeginWithAMinus) {
  const TRun Defaults = Run("--seed -1");
  EXPECT_EQ(Defaults.Status, 0);
  EXPECT_EQ(Defaults.Out, Run("--seed -1 --radius 10 --objects 10 --trials 1").Out);
  const TRun Negative = Run("--seed 3 --radius -2 --trials 2");
  EXPECT_EQ(Negative.Status, 0);
  EXPECT_EQ(std::count(Negative.Out.begin(), Negative.Out.end(), '\n'), 2);
  EXPECT_EQ(Run("--seed '' --trials 3").Status, 0) << "an empty seed seeds from the clock";
}

TEST_F(Cli, InputErrorsPrintTheWindowsTextAndExitOne) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"--radius ''", "'' is not a valid floating point value.\n"},
      {"--seed abc", "'abc' is not a valid integer value.\n"},
      {"--seed '  '", "'  ' is not a valid integer value.\n"},
      {"--objects 1.5", "'1.5' is not a valid integer value.\n"},
      {"--trials x", "'x' is not a valid integer value.\n"},
      {"--radius 1e400", "Floating point overflow.\n"},
      {"--radius 2e18", "Invalid floating point operation.\n"}};
  for (const auto& [Arguments, Text] : Cases) {
    const TRun R = Run(Arguments);
    EXPECT_EQ(R.Status, 1) << Arguments;
    EXPECT_EQ(R.Err, Text) << Arguments;
    EXPECT_EQ(R.Out, "") << Arguments;
  }
}

TEST_F(Cli, UsageErrorsExitTwo) {
  for (const char* Arguments : {"--bogus", "--radius", "stray", "--threads 0", "--sweep slow", "--seed-step 1"}) {
    const TRun R = Run(Arguments);
    EXPECT_EQ(R.Status, 2) << Arguments;
    EXPECT_NE(R.Err.find("Usage: talvenor-cli"), std::string::npos) << Arguments;
  }
  const TRun Help = Run("--help");
  EXPECT_EQ(Help.Status, 0);
  EXPECT_NE(Help.Out.find("--radius TEXT"), std::string::npos);
}

TEST_F(Cli, WritesTheListingTraceAndPicturesOfTheLastTrial) {
  const TRun R = Run("--seed 1 --objects 5 --listing listing.txt --trace trace.txt --map map.bmp --chart chart.bmp");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Listing = ReadAll(Directory / "listing.txt");
  EXPECT_EQ(Listing.rfind("0\t1.20\n1\t1.20\n", 0), 0U);
  EXPECT_EQ(std::count(Listing.begin(), Listing.end(), '\n'), 361);
  EXPECT_EQ(ReadAll(Directory / "trace.txt"), "47.98\t15.65\t0.00\t0.00\t0.00\n47.98\t15.65\t6.28\t0.00\t0.00\n");
  EXPECT_EQ(fs::file_size(Directory / "map.bmp"), 1000054U);
  EXPECT_EQ(fs::file_size(Directory / "chart.bmp"), 54U + 369 * 153 * 4);
}

TEST_F(Cli, AFailedTrialLeavesItsPicturesAndThePreviousListing) {
  const TRun R = Run("--seed 1 --radius 2e18 --objects 0 --listing listing.txt --trace trace.txt --map map.bmp");
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(ReadAll(Directory / "listing.txt"), "") << "no trial completed";
  const std::string Trace = ReadAll(Directory / "trace.txt");
  EXPECT_EQ(std::count(Trace.begin(), Trace.end(), '\n'), 1) << "the query's trace line before its circle failed";
  EXPECT_EQ(fs::file_size(Directory / "map.bmp"), 1000054U);
  const TRun Unwritable = Run("--seed 1 --map missing/map.bmp");
  EXPECT_EQ(Unwritable.Status, 1);
  EXPECT_EQ(Unwritable.Err, "Cannot create file \"" + (Directory / "missing/map.bmp").string() +
                                "\". No such file or directory.\n");
}

TEST_F(Cli, ThreadsSeedStepsAndSweepsGiveTheSameBytes) {
  const std::string Study = "--seed 5 --seed-step 1 --trials 40 --objects 1000 --radius 2";
  const TRun One = Run(Study + " --threads 1");
  ASSERT_EQ(One.Status, 0);
  EXPECT_EQ(std::count(One.Out.begin(), One.Out.end(), '\n'), 40);
  EXPECT_EQ(Run(Study + " --threads 8").Out, One.Out);
  EXPECT_EQ(Run(Study + " --threads 4 --sweep reference").Out, One.Out);
  // Trial k takes seed 5 + k: the fourth row is the row of seed 8 alone.
  const TRun Eighth = Run("--seed 8 --objects 1000 --radius 2");
  std::istringstream Rows(One.Out);
  std::string Row;
  for (int I = 0; I < 4; ++I) std::getline(Rows, Row);
  EXPECT_EQ(Row + "\n", Eighth.Out);
}

TEST_F(Cli, ShardsConcatenateToTheWholeStudy) {
  const std::string Common = " --objects 50 --radius 3 --seed-step 7";
  const TRun Whole = Run("--seed 100 --trials 6" + Common);
  const TRun First = Run("--seed 100 --trials 3" + Common);
  const TRun Second = Run("--seed 121 --trials 3" + Common);  // 100 + 3 * 7
  EXPECT_EQ(First.Out + Second.Out, Whole.Out);
}

TEST_F(Cli, StudyFilesAreTheSameWhateverTheThreadCount) {
  const std::string Study = "--seed 9 --seed-step 2 --trials 30 --objects 120 --radius 4 --format table";
  const TRun One = Run(Study + " --threads 1 --exact exact1.tsv --stats stats1.tsv");
  const TRun Many = Run(Study + " --threads 7 --exact exact7.tsv --stats stats7.tsv");
  ASSERT_EQ(One.Status, 0) << One.Err;
  EXPECT_EQ(Many.Out, One.Out);
  const std::string Exact = ReadAll(Directory / "exact1.tsv");
  EXPECT_EQ(ReadAll(Directory / "exact7.tsv"), Exact);
  EXPECT_EQ(ReadAll(Directory / "stats7.tsv"), ReadAll(Directory / "stats1.tsv"));
  EXPECT_EQ(std::count(Exact.begin(), Exact.end(), '\n'), 1 + 30 * 361);
  EXPECT_EQ(Exact.rfind("trial\tdirection\tsampled\texact\tobject\tevent\n0\t0\t", 0), 0U);
  const std::string Stats = ReadAll(Directory / "stats1.tsv");
  EXPECT_EQ(std::count(Stats.begin(), Stats.end(), '\n'), 1 + 361 + 1);
  EXPECT_NE(Stats.find("\nall\t10830\t"), std::string::npos);
  EXPECT_EQ(Run("--format csv").Status, 2);
}

// Moving clients: the rows stay as they are, the track files are the same
// bytes for any thread count, and they agree with each other.
TEST_F(Cli, TrackFilesAreTheSameWhateverTheThreadCountAndAgree) {
  const std::string Study = "--seed 5 --seed-step 3 --trials 12 --objects 150 --radius 6 --format table";
  const std::string Files = " --moves moves$T.tsv --track-path path$T.tsv --track-events events$T.tsv";
  auto With = [&](const char* T) {
    std::string Arguments = Study + " --track walk --leg 3 --period 2 --threads " + T + Files;
    for (std::size_t At; (At = Arguments.find("$T")) != std::string::npos;) Arguments.replace(At, 2, T);
    return Run(Arguments);
  };
  const TRun One = With("1"), Many = With("5");
  ASSERT_EQ(One.Status, 0) << One.Err;
  EXPECT_EQ(Many.Out, One.Out);
  EXPECT_EQ(Run(Study).Out, One.Out);  // the trials themselves are untouched
  for (const char* Name : {"moves", "path", "events"})
    EXPECT_EQ(ReadAll(Directory / (std::string(Name) + "5.tsv")), ReadAll(Directory / (std::string(Name) + "1.tsv")))
        << Name;

  std::istringstream Moves(ReadAll(Directory / "moves1.tsv"));
  std::string Line;
  std::getline(Moves, Line);
  EXPECT_EQ(Line, "trial\tstrategy\tlength\tcontacts\tcontacts_per_unit\twrong_length\twrong_fraction");
  std::map<std::pair<std::string, std::string>, long> Contacts;  // (trial, strategy)
  int MoveLines = 0;
  while (std::getline(Moves, Line)) {
    std::istringstream Fields(Line);
    std::string Trial, Strategy, Length;
    long Count = 0;
    Fields >> Trial >> Strategy >> Length >> Count;
    EXPECT_EQ(Length, "100");
    if (Strategy == "periodic") {
      EXPECT_EQ(Count, 51);  // at 0, 2, ..., 100
    }
    if (Strategy == "exact") {
      EXPECT_EQ(Line.substr(Line.size() - 4), "\t0\t0") << Line;  // never wrong
    }
    Contacts[{Trial, Strategy}] = Count;
    ++MoveLines;
  }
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
  EXPECT_EQ(Counted, Contacts);

  // The path starts at each trial's query point, as the table gives it.
  std::istringstream Table(One.Out), Path(ReadAll(Directory / "path1.tsv"));
  std::getline(Table, Line);
  std::getline(Path, Line);
  EXPECT_EQ(Line, "trial\tvertex\tx\ty");
  std::map<std::string, std::string> Starts;
  while (std::getline(Path, Line)) {
    std::istringstream Fields(Line);
    std::string Trial, Vertex, X, Y;
    Fields >> Trial >> Vertex >> X >> Y;
    if (Vertex == "0") Starts[Trial] = X + "\t" + Y;
  }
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
  std::map<std::string, std::vector<double>> PerUnit, Wrong;
  std::istringstream Moves(ReadAll(Directory / "m.tsv"));
  std::string Line;
  std::getline(Moves, Line);
  while (std::getline(Moves, Line)) {
    std::istringstream Fields(Line);
    std::string Trial, Strategy, Length, Contacts, Unit, WrongLength, Fraction;
    Fields >> Trial >> Strategy >> Length >> Contacts >> Unit >> WrongLength >> Fraction;
    PerUnit[Strategy].push_back(std::stod(Unit));
    Wrong[Strategy].push_back(std::stod(Fraction));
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
    std::vector<double> Values = Measure == "contacts_per_unit" ? PerUnit[Strategy] : Wrong[Strategy];
    ASSERT_EQ(Values.size(), 9u) << Line;
    std::sort(Values.begin(), Values.end());
    double Sum = 0, Squares = 0;
    for (double V : Values) Sum += V;
    for (double V : Values) Squares += (V - Sum / 9) * (V - Sum / 9);
    EXPECT_EQ(Count, 9) << Line;
    EXPECT_NEAR(Mean, Sum / 9, 1e-12 * (1 + Sum)) << Line;
    EXPECT_NEAR(Sd, std::sqrt(Squares / 8), 1e-9 * (1 + Sum)) << Line;
    EXPECT_EQ(Min, Values.front()) << Line;
    EXPECT_EQ(Median, Values[4]) << Line;
    EXPECT_EQ(Max, Values.back()) << Line;
    ++Lines;
  }
  EXPECT_EQ(Lines, 8);
}

TEST_F(Cli, TrackUsageErrorsExitTwo) {
  for (const char* Arguments :
       {"--moves m.tsv", "--track-path p.tsv", "--track-events e.tsv", "--moves-stats s.tsv", "--track spiral",
        "--track Line", "--track line --track-length 0", "--track walk --leg -1", "--track line --period abc",
        "--track line --track-length 1e999", "--track line --period 1e-9", "--track waypoint --leg 0"}) {
    const TRun R = Run(Arguments);
    EXPECT_EQ(R.Status, 2) << Arguments;
    EXPECT_NE(R.Err.find("Usage: talvenor-cli"), std::string::npos) << Arguments;
  }
  EXPECT_NE(Run("--moves m.tsv").Err.find("--moves needs --track"), std::string::npos);
  EXPECT_EQ(Run("--seed 1 --track line --moves \"\"").Status, 0);  // an empty name asks for no file
}

// A locale of our own whose only change is a comma for the decimal point: the
// environment that selects it, or empty when localedef is not available.
std::string CommaLocale(const fs::path& Directory) {
  const fs::path Source = Directory / "comma_locale";
  std::ofstream(Source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                           "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
  const fs::path Locales = Directory / "locales";
  fs::create_directories(Locales);
  std::system(("localedef -i '" + Source.string() + "' -f UTF-8 '" + (Locales / "xx_XX.UTF-8").string() +
               "' >/dev/null 2>&1").c_str());
  if (!fs::exists(Locales / "xx_XX.UTF-8" / "LC_NUMERIC")) return {};
  return "LOCPATH='" + Locales.string() + "' LC_ALL=xx_XX.UTF-8";
}

TEST_F(Cli, FollowsACommaLocale) {
  const std::string Comma = CommaLocale(Directory);
  if (Comma.empty()) GTEST_SKIP() << "localedef is not available";
  const TRun R = Run("--seed 2 --objects 0 --radius 10,5", Comma);
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Out.substr(0, 7), "150,00\t");
  EXPECT_EQ(Run("--seed 2 --radius 10.5", Comma).Err, "'10.5' is not a valid floating point value.\n");
}

// Track lengths are read like the radius, with the locale's separator; the
// statistics file carries the separator too.
TEST_F(Cli, TrackLengthsFollowACommaLocale) {
  const std::string Comma = CommaLocale(Directory);
  if (Comma.empty()) GTEST_SKIP() << "localedef is not available";
  const TRun R = Run("--seed 3 --objects 20 --track walk --track-length 10,5 --leg 2,5 --period 0,5 --moves m.tsv", Comma);
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Moves = ReadAll(Directory / "m.tsv");
  EXPECT_NE(Moves.find("\n0\tperiodic\t10,5\t22\t"), std::string::npos) << Moves;
  EXPECT_EQ(Run("--seed 3 --track walk --track-length 10.5", Comma).Status, 2);
}

}  // namespace
}  // namespace talvenor
