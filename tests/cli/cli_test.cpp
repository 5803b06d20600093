// talvenor-cli as a user runs it: through the shell, reading what it prints.

#include "tests/cli/cli_run.h"

namespace talvenor {
namespace {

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
      {"--radius 1.189731495357231768e4932", "'1.189731495357231768e4932' is not a valid floating point value.\n"},
      {"--radius 2e18", "Invalid floating point operation.\n"}};
  for (const auto& [Arguments, Text] : Cases) {
    const TRun R = Run(Arguments);
    EXPECT_EQ(R.Status, 1) << Arguments;
    EXPECT_EQ(R.Err, Text) << Arguments;
    EXPECT_EQ(R.Out, "") << Arguments;
  }
}

TEST_F(Cli, UsageErrorsExitTwo) {
  for (const char* Arguments : {"--bogus", "--radius", "stray", "--threads 0", "--threads 1025", "--sweep slow", "--seed-step 1"}) {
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

// A locale of our own whose only change is a comma for the decimal point.
TEST_F(Cli, FollowsACommaLocale) {
  const fs::path Source = Directory / "comma_locale";
  std::ofstream(Source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                           "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
  const fs::path Locales = Directory / "locales";
  fs::create_directories(Locales);
  std::system(("localedef -i '" + Source.string() + "' -f UTF-8 '" + (Locales / "xx_XX.UTF-8").string() +
               "' >/dev/null 2>&1").c_str());
  if (!fs::exists(Locales / "xx_XX.UTF-8" / "LC_NUMERIC")) GTEST_SKIP() << "localedef is not available";
  const std::string Comma = "LOCPATH='" + Locales.string() + "' LC_ALL=xx_XX.UTF-8";
  const TRun R = Run("--seed 2 --objects 0 --radius 10,5", Comma);
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Out.substr(0, 7), "150,00\t");
  EXPECT_EQ(Run("--seed 2 --radius 10.5", Comma).Err, "'10.5' is not a valid floating point value.\n");
  // A points file is data, not an edit box: '.' both ways.
  std::ofstream(Directory / "points.txt") << "x y\n1.5 2.25\n";
  const TRun Points = Run("--seed 2 --radius 1,5 --objects-file points.txt --scene scene.txt", Comma);
  EXPECT_EQ(Points.Status, 0) << Points.Err;
  const std::string Scene = ReadAll(Directory / "scene.txt");
  EXPECT_EQ(Scene.substr(Scene.find('\n') + 1), "x\ty\n1.5\t2.25\n");
}

}  // namespace
}  // namespace talvenor
