// talvenor-cli experiment, merge and plot as a user runs them: a grid against
// single studies of its configurations, shards, threads and locales that
// change no byte, and the run's record.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "tests/cli/cli_run.h"
#include "procedure/study_reports.h"

namespace talvenor {
namespace {

// Two radii, two object counts and two distributions make 2 x 2 x 2 = 8 configurations, and at 4
// trials apiece a run has 32 trials. Tests below rely on both numbers, so a longer axis here means
// changing them too.
const char Grid[] =
    "trials = 4\nseed = 11\n"
    "radius = [4, 7.5]\nobjects = [15, 30]\ndistribution = [\"uniform\", \"skewed:2\"]\n"
    "metrics = [\"safe_distance\", \"region\"]\n";

// Blank lines are dropped, so the newline that ends a file adds no empty row. The header row stays
// in the result, and callers tell it apart by the text of its columns.
std::vector<std::vector<std::string>> Rows(const std::string& Text) {
  std::vector<std::vector<std::string>> Rows;
  for (const std::string& Line : SplitFields(Text, '\n'))
    if (!Line.empty()) Rows.push_back(SplitFields(Line, '\t'));
  return Rows;
}

// The mean of a sample, summed plainly.
double MeanOf(const std::vector<double>& Values) {
  // An empty sample gives 0 / 0, a NaN. EXPECT_NEAR fails on a NaN, so a report without trial rows
  // does not pass as a match.
  double Sum = 0;
  for (double V : Values) Sum += V;
  return Sum / Values.size();
}

class CliExperiment : public Cli {
 protected:
  // The base set-up runs first, then the grid goes into the test's directory. The stream is a
  // temporary that closes at the end of its statement, so the file is complete before a test
  // starts the command.
  void SetUp() override {
    Cli::SetUp();
    std::ofstream(Directory / "grid.toml") << Grid;
  }
  // The summary's mean of a measure for a configuration (its first three columns).
  double SummaryMean(const std::string& Summary, const std::string& Configuration, const std::string& Metric) {
    // The key is the first three columns joined by blanks, such as "4 15 uniform", with the
    // measure in column 3 and its mean in column 5. The first match wins. The header does not
    // match, as it holds column names where the key has values.
    for (const auto& Row : Rows(Summary))
      if (Row[0] + ' ' + Row[1] + ' ' + Row[2] == Configuration && Row[3] == Metric) return std::stod(Row[5]);
    // ADD_FAILURE records the failure and goes on. The fatal macros return without a value, which
    // a function returning double cannot do.
    ADD_FAILURE() << "no row " << Configuration << ' ' << Metric;
    return 0;
  }
};

// Runs the grid once, then reads the configurations back from run.txt and repeats each as a plain
// study with the recorded seed and settings. Three results have to agree: the mean safe distance,
// the mean area and the region lines themselves.
TEST_F(CliExperiment, EveryConfigurationIsTheSingleStudyOfItsSettings) {
  const TRun R = Run("experiment grid.toml --output-dir out --region region.tsv --threads 3");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Summary = ReadAll(Directory / "out/summary.tsv");
  const std::string Region = ReadAll(Directory / "out/region.tsv");
  ASSERT_EQ(Rows(Summary).size(), 1 + 8 * 9U);  // 8 configurations, 3 + 6 measures each
  int Configurations = 0;
  for (const auto& Line : Rows(ReadAll(Directory / "out/run.txt"))) {
    if (Line[0] != "configuration") continue;
    ++Configurations;
    std::map<std::string, std::string> Setting;
    // Fields from the third on have the form name=value. The cut is at the first '=', so
    // "distribution=skewed:2" becomes the setting distribution with the value skewed:2.
    for (std::size_t F = 2; F < Line.size(); ++F)
      Setting[Line[F].substr(0, Line[F].find('='))] = Line[F].substr(Line[F].find('=') + 1);
    // Five characters, "seed=", are cut off. The seed comes from the run's record and not from the
    // 11 in the grid, because the single study has to start from what this configuration used.
    const std::string Seed = Line[2].substr(5);
    const TRun Single =
        Run("--radius " + Setting["radius"] + " --objects " + Setting["objects"] + " --distribution " +
            Setting["distribution"] + " --seed " + Seed + " --seed-step 1 --trials 4 --exact e.tsv --region r.tsv");
    ASSERT_EQ(Single.Status, 0) << Single.Err;
    const std::string Configuration = Setting["radius"] + ' ' + Setting["objects"] + ' ' + Setting["distribution"];
    // Per trial the mean of the sampled distances of the rays 0 to 359, then over the trials.
    std::vector<double> RayMeans(4, 0);
    // Column 0 is the trial, column 1 the ray and column 2 the sampled distance. Leaving out ray
    // 360 makes the weights of 1/360 add up to one. The trial number indexes RayMeans directly, so
    // the vector's size has to match --trials 4.
    for (const auto& Row : Rows(ReadAll(Directory / "e.tsv")))
      if (Row[0] != "trial" && Row[1] != "360") RayMeans[std::stoi(Row[0])] += std::stod(Row[2]) / 360;
    EXPECT_NEAR(SummaryMean(Summary, Configuration, "safe_distance"), MeanOf(RayMeans), 1e-9) << Configuration;
    std::vector<double> Areas;
    std::string Lines;
    for (const auto& Row : Rows(ReadAll(Directory / "r.tsv")))
      if (Row[0] != "trial") Areas.push_back(std::stod(Row[1]));
    // The tolerance grows with the area: a mean of 5000 allows a difference of 5e-6. The distances
    // above use a fixed 1e-9 instead.
    EXPECT_NEAR(SummaryMean(Summary, Configuration, "area"), MeanOf(Areas), 1e-9 * MeanOf(Areas)) << Configuration;
    // The experiment's region lines are the single study's, behind the configuration's columns.
    const std::string Single_ = ReadAll(Directory / "r.tsv");
    // The text starts after the first newline, which leaves the header of the single study's file
    // out of the comparison.
    std::istringstream Body(Single_.substr(Single_.find('\n') + 1));
    const std::string Prefix = Setting["radius"] + '\t' + Setting["objects"] + '\t' + Setting["distribution"] + '\t';
    // The newlines on both sides make the search match a whole line. Without the leading one, a
    // prefix starting with 4 could also match the tail of a longer number.
    for (std::string Line_; std::getline(Body, Line_);)
      EXPECT_NE(Region.find('\n' + Prefix + Line_ + '\n'), std::string::npos) << Prefix + Line_;
  }
  // The checks above sit in a loop over the record, so a record without configuration lines would
  // pass with nothing compared. This count rules that out.
  EXPECT_EQ(Configurations, 8);
}

// Only knn has two values, so the run has two configurations, for 1 and 4 neighbours. Each is
// compared with a --knn study in two figures: the mean area and the objects sent per unit of track
// by the exact strategy.
TEST_F(CliExperiment, AKnnAxisRunsTheNearestQueryOfTheSingleStudy) {
  std::ofstream(Directory / "knn.toml") << "trials = 3\nseed = 5\nknn = [1, 4]\nobjects = [30]\n"
                                           "track = [\"line\"]\ntrack_length = [20]\n"
                                           "metrics = [\"region\", \"objects_sent\"]\n";
  const TRun R = Run("experiment knn.toml --output-dir out");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Summary = ReadAll(Directory / "out/summary.tsv");
  for (const auto& Line : Rows(ReadAll(Directory / "out/run.txt"))) {
    if (Line[0] != "configuration") continue;
    const std::string Seed = Line[2].substr(5);
    // knn is the first key with several values in the file and follows the seed in the record, so
    // "knn=4" yields "4".
    const std::string K = Line[3].substr(4);  // knn=K
    const TRun Single = Run("--knn " + K + " --objects 30 --seed " + Seed +
                            " --seed-step 1 --trials 3 --track line --track-length 20 --region r.tsv --moves m.tsv");
    ASSERT_EQ(Single.Status, 0) << Single.Err;
    std::vector<double> Areas, ExactSent;
    for (const auto& Row : Rows(ReadAll(Directory / "r.tsv")))
      if (Row[0] != "trial") Areas.push_back(std::stod(Row[1]));
    // The last column is a total for the whole track. Dividing it by the track length of 20 gives
    // the per-unit figure of the summary, so a total of 50 counts as 2.5.
    for (const auto& Row : Rows(ReadAll(Directory / "m.tsv")))
      if (Row[1] == "exact") ExactSent.push_back(std::stod(Row.back()) / 20);
    // Columns: knn, objects, track, track_length, metric, strategy, n, mean, ...
    double Area = 0, Sent = 0;
    // The first column picks the configuration and also passes over the header. The values start
    // at zero, so a missing area row shows up as a mismatch with the study's positive mean.
    for (const auto& Row : Rows(Summary)) {
      if (Row[0] != K) continue;
      if (Row[4] == "area") Area = std::stod(Row[7]);
      // This measure is told apart by strategy as well, so the metric name alone would not settle
      // which row is meant.
      if (Row[4] == "objects_sent_per_unit" && Row[5] == "exact") Sent = std::stod(Row[7]);
    }
    EXPECT_NEAR(Area, MeanOf(Areas), 1e-9 * MeanOf(Areas)) << "knn " << K;
    EXPECT_NEAR(Sent, MeanOf(ExactSent), 1e-9 * MeanOf(ExactSent)) << "knn " << K;
  }
}

TEST_F(CliExperiment, ADatasetAxisReadsTheExportedSetAsDatasetDoes) {
  // A stand-in for an exported set: a dozen points in its 20 x 10 window.
  fs::create_directories(Directory / "data");
  std::ofstream Set(Directory / "data/cells.points");
  Set << "# window\t0\t20\t0\t10\nx\ty\n";
  // The factors spread the points over the window: I = 1 gives 17.5 and 3.25, I = 2 gives 14.5 and
  // 6.25. As 37 and 20 share no factor, the twelve x values differ, and the offsets keep the
  // points off the window's edges.
  for (int I = 0; I < 12; ++I) Set << (I * 37 % 20) + 0.5 << '\t' << (I * 13 % 10) + 0.25 << '\n';
  // Closing writes out the buffered lines. The command is another process and would otherwise find
  // the file short or empty.
  Set.close();
  std::ofstream(Directory / "set.toml") << "trials = 5\nseed = 2\ndataset = [\"cells\"]\nobjects = [10]\n"
                                           "radius = [6]\nmetrics = [\"region\"]\n";
  // A shell assignment that names the directory holding cells.points. The single quotes keep a
  // path with blanks in one piece, and both runs below get the same text.
  const std::string Data = "TALVENOR_DATA='" + (Directory / "data").string() + "'";
  const TRun R = Run("experiment set.toml --output-dir out", Data);
  ASSERT_EQ(R.Status, 0) << R.Err;
  std::string Seed;
  for (const auto& Line : Rows(ReadAll(Directory / "out/run.txt")))
    if (Line[0] == "configuration") Seed = Line[2].substr(5);
  const TRun Single = Run("--dataset cells --objects 10 --radius 6 --seed " + Seed + " --seed-step 1 --trials 5 "
                          "--region r.tsv", Data);
  ASSERT_EQ(Single.Status, 0) << Single.Err;
  std::vector<double> Areas;
  for (const auto& Row : Rows(ReadAll(Directory / "r.tsv")))
    if (Row[0] != "trial") Areas.push_back(std::stod(Row[1]));
  // Columns: radius, objects, dataset, metric, n, mean, ...
  double Area = 0;
  for (const auto& Row : Rows(ReadAll(Directory / "out/summary.tsv")))
    if (Row[3] == "area") Area = std::stod(Row[5]);
  EXPECT_NEAR(Area, MeanOf(Areas), 1e-9 * MeanOf(Areas));
}

// The run on one thread is the yardstick. Three shards on two threads, once merged, and a run
// under a comma locale have to give the same bytes, so the files are compared as text with no
// tolerance.
TEST_F(CliExperiment, ShardsThreadsAndLocalesChangeNoByte) {
  ASSERT_EQ(Run("experiment grid.toml --output-dir one --threads 1 --region region.tsv").Status, 0);
  for (int K = 0; K < 3; ++K) {
    const std::string Shard = std::to_string(K);
    const TRun R = Run("experiment grid.toml --shard " + Shard + "/3 --output-dir shards/shard-" + Shard +
                       " --threads 2 --region region.tsv");
    ASSERT_EQ(R.Status, 0) << R.Err;
  }
  // merge gets the parent directory and works on the shard-0 to shard-2 directories below it. Its
  // results land in that parent, where the next lines read them.
  const TRun Merge = Run("merge shards");
  ASSERT_EQ(Merge.Status, 0) << Merge.Err;
  for (const char* File : {"summary.tsv", "region.tsv"})
    EXPECT_EQ(ReadAll(Directory / "shards" / File), ReadAll(Directory / "one" / File)) << File;
  const std::string Comma = CommaLocale(Directory);
  // The skip stands after the shard comparisons, so these still run on a machine that cannot build
  // the locale.
  if (Comma.empty()) GTEST_SKIP() << "localedef is not available";
  ASSERT_EQ(Run("experiment grid.toml --output-dir comma --threads 3", Comma).Status, 0);
  EXPECT_EQ(ReadAll(Directory / "comma/summary.tsv"), ReadAll(Directory / "one/summary.tsv"));
}

// Shard 0 of 2 exists and shard 1 does not. The merge has to fail and name the file it misses, so
// that the user knows which shard is still to be run.
TEST_F(CliExperiment, AMergeRefusesAnIncompleteExperiment) {
  ASSERT_EQ(Run("experiment grid.toml --shard 0/2 --output-dir shards/shard-0").Status, 0);
  const TRun Merge = Run("merge shards");
  EXPECT_EQ(Merge.Status, 1);
  EXPECT_NE(Merge.Err.find("shards/shard-1/experiment.txt"), std::string::npos) << Merge.Err;
}

TEST_F(CliExperiment, ABadFileStopsBeforeAnyTrialWithItsLine) {
  std::ofstream(Directory / "bad.toml") << "trials = 2\nobjects_file = [\"nowhere.txt\"]\n";
  const TRun R = Run("experiment bad.toml --output-dir out");
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err.rfind("talvenor-cli: bad.toml:2: Cannot open file", 0), 0U) << R.Err;
  EXPECT_FALSE(fs::exists(Directory / "out"));
  const TRun Usage = Run("experiment grid.toml --sumary s.tsv");
  EXPECT_EQ(Usage.Status, 2);
  EXPECT_EQ(Usage.Err,
            "talvenor-cli: unknown option '--sumary'; did you mean --summary?\nTry 'talvenor-cli --help' for more "
            "information.\n");
}

TEST_F(CliExperiment, RunRecordSaysWhatRanAndHowItEnded) {
  const TRun R = Run("experiment grid.toml --output-dir a/b/c --progress");
  ASSERT_EQ(R.Status, 0) << R.Err;
  // Standard error is a file here: --progress still reports, at least when the run ends.
  EXPECT_NE(R.Err.find("trial 32 of 32, "), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find(" trials/s"), std::string::npos) << R.Err;
  std::map<std::string, std::string> Record;
  // Keys may repeat, and the first value is kept, which is why "resolved" is checked against the
  // first setting, trials = 4. The size test comes first because a line with a single field has no
  // Row[1].
  for (const auto& Row : Rows(ReadAll(Directory / "a/b/c/run.txt")))
    if (Row.size() >= 2 && !Record.count(Row[0])) Record[Row[0]] = Row[1];
  EXPECT_EQ(Record["ended_by"], "completed");
  // The text before " experiment" is how the program was called, which depends on the build, so
  // the comparison starts after it.
  EXPECT_EQ(Record["command"].substr(Record["command"].find(" experiment")),
            " experiment grid.toml --output-dir a/b/c --progress");
  EXPECT_EQ(Record["resolved"], "trials = 4");
  // These values differ between machines and runs, so they are checked just for being there. A
  // missing key fails too, since the map's [] then yields an empty string.
  for (const char* Key : {"version", "revision", "host", "cores", "started", "ended"})
    EXPECT_FALSE(Record[Key].empty()) << Key;
  // A study with --output-dir records itself too; one whose inputs fail
  // before its first trial touches no file, its record included.
  ASSERT_EQ(Run("--seed 1 --output-dir study").Status, 0);
  const std::string Completed = ReadAll(Directory / "study/run.txt");
  EXPECT_NE(Completed.find("\nended_by\tcompleted"), std::string::npos) << Completed;
  // The same directory is used again on purpose: the record of the completed study must survive
  // the failing one byte for byte.
  const TRun Failing = Run("--seed 1 --radius x --output-dir study");
  EXPECT_EQ(Failing.Status, 1);
  EXPECT_EQ(ReadAll(Directory / "study/run.txt"), Completed);
}

TEST_F(CliExperiment, PlotsTheSummaryAsAPicture) {
  if (std::system("command -v gnuplot > /dev/null 2>&1") != 0) GTEST_SKIP() << "gnuplot is not installed";
  ASSERT_EQ(Run("experiment grid.toml").Status, 0);
  // One distribution, so that radius and objects tell the rows apart.
  std::ifstream In(Directory / "summary.tsv");
  // Dropping the skewed lines leaves the header and the uniform rows, so one row remains for each
  // pair of radius and objects. Closing the stream below matters because plot reads the file from
  // another process.
  std::ofstream Out(Directory / "uniform.tsv");
  for (std::string Line; std::getline(In, Line);)
    if (Line.find("skewed") == std::string::npos) Out << Line << '\n';
  Out.close();
  const TRun R = Run("plot uniform.tsv --x radius --y area --by objects --logy --out area.png");
  ASSERT_EQ(R.Status, 0) << R.Err;
  // The eight bytes are the signature that opens a PNG file, so this shows that a picture was
  // written, not what it looks like.
  EXPECT_EQ(ReadAll(Directory / "area.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The full summary has a uniform and a skewed row for the same radius and objects. Plot has to
  // refuse and name the column that tells them apart, not draw both into one curve.
  const TRun Mixed = Run("plot summary.tsv --x radius --y area --by objects --out area.svg");
  EXPECT_EQ(Mixed.Status, 1);
  EXPECT_EQ(Mixed.Err, "talvenor-cli plot: the rows of area differ in distribution too: give it as --by\n");
}

}  // namespace
}  // namespace talvenor
