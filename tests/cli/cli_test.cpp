// talvenor-cli as a user runs it: through the shell, reading what it prints.

#include <algorithm>
#include <map>

#include "tests/cli/cli_run.h"

namespace talvenor {
namespace {

TEST_F(Cli, SeedOneFiveObjectsPrintsTheRowOfTheWindow) {
  const TRun R = Run("--seed 1 --objects 5 --radius 10");
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out.rfind("1.20\t1.20\t1.20\t1.10", 0), 0U);
  // Each of the 361 values is followed by a tab, the last one too, so there are 361 tabs and not
  // 360, and the row ends in a tab and a newline.
  EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\t'), 361);
  EXPECT_EQ(R.Out.substr(R.Out.size() - 2), "\t\n");
  EXPECT_EQ(R.Err, "");
  EXPECT_EQ(Run("--seed=1 --objects=5 --radius=10").Out, R.Out);
}

TEST_F(Cli, DefaultsAreTheWindowsAndValuesMayBeginWithAMinus) {
  const TRun Defaults = Run("--seed -1");
  EXPECT_EQ(Defaults.Status, 0);
  // Spelling out the defaults has to change nothing. The seed is fixed in both runs, because
  // without one the rows could not be compared.
  EXPECT_EQ(Defaults.Out, Run("--seed -1 --radius 10 --objects 10 --trials 1").Out);
  const TRun Negative = Run("--seed 3 --radius -2 --trials 2");
  EXPECT_EQ(Negative.Status, 0);
  EXPECT_EQ(std::count(Negative.Out.begin(), Negative.Out.end(), '\n'), 2);
  // The shell turns '' into an empty argument. Only the status is checked, since a seed from the
  // clock gives no row that could be written down here.
  EXPECT_EQ(Run("--seed '' --trials 3").Status, 0) << "an empty seed seeds from the clock";
}

TEST_F(Cli, InputErrorsPrintTheWindowsTextAndExitOne) {
  // The first text is pasted into a shell command, so its quotes are for the shell. The radius
  // 1e400 is above the range of a double, about 1.8e308, and is reported as an overflow. The
  // longer number lies just above the largest 80-bit extended value and is refused as text. 2e18
  // is accepted as a number and fails only in the calculation.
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
    // Bad values exit with 1 and print the bare message, while usage errors exit with 2 and have
    // the program's name in front.
    EXPECT_EQ(R.Status, 1) << Arguments;
    EXPECT_EQ(R.Err, Text) << Arguments;
    EXPECT_EQ(R.Out, "") << Arguments;
  }
}

TEST_F(Cli, UsageErrorsExitTwo) {
  // "--threads 1025" is a usage error only while MaxStudyThreads is below 1025, so raising the
  // limit means changing this case too.
  for (const char* Arguments : {"--bogus", "--radius", "stray", "--threads 0", "--threads 1025", "--sweep slow", "--seed-step 1"}) {
    const TRun R = Run(Arguments);
    EXPECT_EQ(R.Status, 2) << Arguments;
    ExpectOneLineUsageError(R.Err, Arguments);
  }
  // Help that was asked for is no error: it goes to standard output and exits with 0.
  const TRun Help = Run("--help");
  EXPECT_EQ(Help.Status, 0);
  EXPECT_NE(Help.Out.find("--radius TEXT"), std::string::npos);
}

TEST_F(Cli, VersionPrintsTheVersionAndRevisionAndRunsNoTrial) {
  // The five trials would add five rows, so the single line counted below shows that none was run.
  const TRun R = Run("--version --trials 5");
  EXPECT_EQ(R.Status, 0);
  // The version number is written out here and has to be changed together with the program's; the
  // revision is left open.
  EXPECT_TRUE(R.Out.starts_with("talvenor-cli 5.1.0 (revision ")) << R.Out;
  EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 1) << R.Out;
}

TEST_F(Cli, WritesTheListingTraceAndPicturesOfTheLastTrial) {
  const TRun R = Run("--seed 1 --objects 5 --listing listing.txt --trace trace.txt --map map.bmp --chart chart.bmp");
  // Stops here on failure, since the checks below read files that only a successful run leaves
  // behind.
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Listing = ReadAll(Directory / "listing.txt");
  EXPECT_EQ(Listing.rfind("0\t1.20\n1\t1.20\n", 0), 0U);
  EXPECT_EQ(std::count(Listing.begin(), Listing.end(), '\n'), 361);
  EXPECT_EQ(ReadAll(Directory / "trace.txt"), "47.98\t15.65\t0.00\t0.00\t0.00\n47.98\t15.65\t6.28\t0.00\t0.00\n");
  // A BMP file starts with 54 bytes of headers; the other 1000000 bytes are the pixels.
  EXPECT_EQ(fs::file_size(Directory / "map.bmp"), 1000054U);
  // 369 by 153 pixels of 4 bytes each make 225828 bytes, and the headers bring the file to 225882.
  // With 4 bytes a pixel the rows need no padding.
  EXPECT_EQ(fs::file_size(Directory / "chart.bmp"), 54U + 369 * 153 * 4);
}

// Inputs that fail are found in the first trial, before any file is made; a
// later trial's failure replaces the files with the trials before it, and the
// pictures with the failing trial as far as it got, as the window shows it.
TEST_F(Cli, AFailedTrialLeavesItsPicturesAndThePreviousListing) {
  // Known old contents make it visible whether a run touched the files.
  for (const char* Name : {"listing.txt", "trace.txt", "map.bmp"}) std::ofstream(Directory / Name) << "old\n";
  const TRun First = Run("--seed 1 --radius 2e18 --objects 0 --listing listing.txt --trace trace.txt --map map.bmp");
  EXPECT_EQ(First.Status, 1);
  EXPECT_EQ(First.Err, "Invalid floating point operation.\n");
  for (const char* Name : {"listing.txt", "trace.txt", "map.bmp"}) EXPECT_EQ(ReadAll(Directory / Name), "old\n") << Name;
  // The third trial draws the point far outside, which the map cannot show.
  std::ofstream(Directory / "points.txt") << "10 10\n20 20\n1e300 5\n";
  // The seed and its step decide which point each trial draws. Changing either, or the order of
  // the points, can move the failure to another trial and upset the two rows expected below.
  const TRun R = Run("--seed 1 --seed-step 1234567891 --trials 8 --objects 1 --objects-file points.txt "
                     "--listing listing.txt --trace trace.txt --map map.bmp");
  EXPECT_EQ(R.Status, 1);
  // The two trials before the failure keep their rows; the trials after it print nothing, although
  // eight were asked for.
  EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 2);
  const std::string Listing = ReadAll(Directory / "listing.txt");
  EXPECT_EQ(std::count(Listing.begin(), Listing.end(), '\n'), 361) << "the last trial completed";
  const std::string Trace = ReadAll(Directory / "trace.txt");
  EXPECT_EQ(std::count(Trace.begin(), Trace.end(), '\n'), 1) << "the failing query's trace line before its drawing failed";
  EXPECT_EQ(fs::file_size(Directory / "map.bmp"), 1000054U);
  // The folder "missing" is not created for the user. The message gives the full path, although
  // the argument was relative to the test's folder.
  const TRun Unwritable = Run("--seed 1 --map missing/map.bmp");
  EXPECT_EQ(Unwritable.Status, 1);
  EXPECT_EQ(Unwritable.Err, "Cannot create file \"" + (Directory / "missing/map.bmp").string() +
                                "\". No such file or directory.\n");
}

TEST_F(Cli, ThreadsSeedStepsAndSweepsGiveTheSameBytes) {
  // The radius, objects and seeds are the same in all the runs below, so only the thread count and
  // the sweep can make a difference.
  const std::string Study = "--seed 5 --seed-step 1 --trials 40 --objects 1000 --radius 2";
  const TRun One = Run(Study + " --threads 1");
  ASSERT_EQ(One.Status, 0);
  EXPECT_EQ(std::count(One.Out.begin(), One.Out.end(), '\n'), 40);
  EXPECT_EQ(Run(Study + " --threads 8").Out, One.Out);
  // Changes threads and sweep at once: the fast sweep has to match the reference one to the byte.
  EXPECT_EQ(Run(Study + " --threads 4 --sweep reference").Out, One.Out);
  // Trial k takes seed 5 + k: the fourth row is the row of seed 8 alone.
  const TRun Eighth = Run("--seed 8 --objects 1000 --radius 2");
  std::istringstream Rows(One.Out);
  std::string Row;
  // Four reads leave the fourth row in Row, that of k = 3 and seed 5 + 3 = 8. getline drops the
  // newline, so it is put back for the comparison.
  for (int I = 0; I < 4; ++I) std::getline(Rows, Row);
  EXPECT_EQ(Row + "\n", Eighth.Out);
}

TEST_F(Cli, ShardsConcatenateToTheWholeStudy) {
  const std::string Common = " --objects 50 --radius 3 --seed-step 7";
  // The whole study uses the seeds 100, 107, 114, 121, 128 and 135, three for each half.
  const TRun Whole = Run("--seed 100 --trials 6" + Common);
  const TRun First = Run("--seed 100 --trials 3" + Common);
  const TRun Second = Run("--seed 121 --trials 3" + Common);  // 100 + 3 * 7
  // Plain joining works because the rows format has no header; with --format table the second part
  // would bring its header along.
  EXPECT_EQ(First.Out + Second.Out, Whole.Out);
}

TEST_F(Cli, StudyFilesAreTheSameWhateverTheThreadCount) {
  const std::string Study = "--seed 9 --seed-step 2 --trials 30 --objects 120 --radius 4 --format table";
  // The two runs write to different names, so the second does not replace the files that the first
  // is compared by.
  const TRun One = Run(Study + " --threads 1 --exact exact1.tsv --stats stats1.tsv");
  const TRun Many = Run(Study + " --threads 7 --exact exact7.tsv --stats stats7.tsv");
  ASSERT_EQ(One.Status, 0) << One.Err;
  EXPECT_EQ(Many.Out, One.Out);
  const std::string Exact = ReadAll(Directory / "exact1.tsv");
  EXPECT_EQ(ReadAll(Directory / "exact7.tsv"), Exact);
  EXPECT_EQ(ReadAll(Directory / "stats7.tsv"), ReadAll(Directory / "stats1.tsv"));
  // One header line, then 361 lines for each of the 30 trials, which makes 10831.
  EXPECT_EQ(std::count(Exact.begin(), Exact.end(), '\n'), 1 + 30 * 361);
  EXPECT_EQ(Exact.rfind("trial\tdirection\tsampled\texact\tobject\tevent\n0\t0\t", 0), 0U);
  const std::string Stats = ReadAll(Directory / "stats1.tsv");
  // The header, one line for each of the 361 directions, and the closing line "all".
  EXPECT_EQ(std::count(Stats.begin(), Stats.end(), '\n'), 1 + 361 + 1);
  // The closing line counts the values of all trials together: 30 * 361 = 10830.
  EXPECT_NE(Stats.find("\nall\t10830\t"), std::string::npos);
  EXPECT_EQ(Run("--format csv").Status, 2);
}

// Runs Study in Shards parts into Folder/shard-K, as the job-array script does.
class CliShards : public Cli {
 protected:
  // The folder is not emptied first: shards from an earlier call with a higher count stay, and a
  // caller that goes from 4 shards to 1 has to remove them. The exit status of a shard is not
  // checked here, so a failing one shows up in the merge.
  void RunShards(const std::string& Study, int Shards, const std::string& Folder = "parts") {
    for (int K = 0; K < Shards; ++K) {
      const std::string Part = Folder + "/shard-" + std::to_string(K);
      fs::create_directories(Directory / Part);
      // The thread count goes 1, 2, 3, 1 and so on, so a merge that matches also shows that it
      // does not depend on the threads of each shard.
      const TRun R = Run(Study + " --threads " + std::to_string(1 + K % 3) + " --shard " + std::to_string(K) + "/" +
                         std::to_string(Shards) + " --output-dir " + Part);
      // The merge takes a shard's rows from out.tsv in its folder, so the captured standard output
      // has to be saved there, in binary to keep its bytes.
      std::ofstream(Directory / Part / "out.tsv", std::ios::binary) << R.Out;
    }
  }
  // The merge's exit status and standard error.
  TRun Merge(const std::string& Folder = "parts") const { return Run("merge " + Folder); }
};

TEST_F(CliShards, MergedShardsAreTheWholeStudyByteForByte) {
  const std::vector<std::pair<std::string, int>> Cases = {
      {"--seed 9 --seed-step 2 --trials 30 --objects 120 --radius 4 --format table --exact e/exact.tsv --stats s.tsv", 4},
      {"--seed 9 --seed-step 2 --trials 30 --objects 120 --radius 4 --format table --exact e/exact.tsv --stats s.tsv", 1},
      {"--seed 3 --seed-step 5 --trials 5 --objects 40 --radius 6 --stats s.tsv", 7},  // two shards run no trial
      {"--seed 3 --trials 4 --objects 300 --radius 2 --exact=e/exact.tsv", 3}};
  // The whole run writes to e/exact.tsv without --output-dir and needs the folder. The shards and
  // the merge drop it and use exact.tsv alone.
  fs::create_directories(Directory / "e");
  for (const auto& [Study, Shards] : Cases) {
    const std::string Case = Study + " in " + std::to_string(Shards);
    const TRun Whole = Run(Study + " --threads 2");
    ASSERT_EQ(Whole.Status, 0) << Whole.Err;
    const std::string Exact = ReadAll(Directory / "e/exact.tsv"), Stats = ReadAll(Directory / "s.tsv");
    // The cases differ in their number of shards, and left-over folders would be merged as part of
    // the next study.
    fs::remove_all(Directory / "parts");
    RunShards(Study, Shards);
    const TRun Merged = Merge();
    ASSERT_EQ(Merged.Status, 0) << Case << ": " << Merged.Err;
    EXPECT_EQ(Merged.Err, "") << Case;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full; the case is
    // named instead.
    EXPECT_TRUE(ReadAll(Directory / "parts/out.tsv") == Whole.Out) << Case;
    // The merge has to write the file exactly when the study asked for it, neither leaving it out
    // nor making an extra one.
    EXPECT_EQ(fs::exists(Directory / "parts/exact.tsv"), Study.find("--exact") != std::string::npos) << Case;
    if (fs::exists(Directory / "parts/exact.tsv")) {
      EXPECT_TRUE(ReadAll(Directory / "parts/exact.tsv") == Exact) << Case;
    }
    EXPECT_EQ(fs::exists(Directory / "parts/s.tsv"), Study.find("--stats") != std::string::npos) << Case;
    if (fs::exists(Directory / "parts/s.tsv")) {
      EXPECT_TRUE(ReadAll(Directory / "parts/s.tsv") == Stats) << Case;
    }
    // The next case may not write this file, and an old copy would then be read as its result.
    fs::remove(Directory / "e/exact.tsv");
    fs::remove(Directory / "s.tsv");
  }
}

// Every kind of study file that shards can write, each by its own merge rule,
// merges into the whole study's bytes; shards split unevenly over threads.
TEST_F(CliShards, EveryKindOfStudyFileMergesIntoTheWholeStudysBytes) {
  // Files has to name each file that Options asks for; one left out would be merged without being
  // compared.
  struct TCase {
    std::string Options;
    std::vector<std::string> Files;
  };
  const std::vector<TCase> Cases = {
      {"--radius 8 --format table --exact x --stats s --region r --track walk --moves m --track-path p --track-events e",
       {"x", "s", "r", "m", "p", "e"}},
      {"--knn 3 --exact x --stats s --region r --track waypoint --moves m --track-events e", {"x", "s", "r", "m", "e"}},
      {"--knn 2 --format table --track line --track-path p", {"p"}}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Options);
    const std::string Study = "--seed 5 --seed-step 1 --trials 9 --objects 30 " + Case.Options;
    const TRun Whole = Run(Study + " --threads 2");
    ASSERT_EQ(Whole.Status, 0) << Whole.Err;
    std::map<std::string, std::string> Files;
    // Reads the whole study's files from the test's folder; the shards write under parts and leave
    // these alone.
    for (const std::string& File : Case.Files) Files[File] = ReadAll(Directory / File);
    fs::remove_all(Directory / "parts");
    // Nine trials do not divide evenly by four, so the shards differ in length.
    RunShards(Study, 4);
    const TRun Merged = Merge();
    ASSERT_EQ(Merged.Status, 0) << Merged.Err;
    EXPECT_TRUE(ReadAll(Directory / "parts/out.tsv") == Whole.Out);
    // A file that the merge did not write reads as empty text and so fails here against the whole
    // study's text.
    for (const auto& [File, Text] : Files) EXPECT_TRUE(ReadAll(Directory / "parts" / File) == Text) << File;
  }
}

// A failing trial ends the whole study: the merge keeps the shards up to the
// first that failed and reports its error as the study does.
TEST_F(CliShards, AFailedShardEndsTheMergedStudyAsItEndsTheWholeOne) {
  const std::string Study = "--seed 1 --trials 6 --objects 10 --radius 2e18 --format table --stats s.tsv";
  const TRun Whole = Run(Study);
  EXPECT_EQ(Whole.Status, 1);
  const std::string Stats = ReadAll(Directory / "s.tsv");
  RunShards(Study, 3);
  const TRun Merged = Merge();
  EXPECT_EQ(Merged.Status, 1);
  // The error has to appear once and without the merge's own prefix, although all three shards
  // were run with the failing radius.
  EXPECT_EQ(Merged.Err, Whole.Err);
  EXPECT_TRUE(ReadAll(Directory / "parts/out.tsv") == Whole.Out);
  EXPECT_TRUE(ReadAll(Directory / "parts/s.tsv") == Stats);
}

TEST_F(CliShards, ShardsThatAreNotOneStudyAreErrorsNamingTheShard) {
  const std::string Study = "--seed 4 --trials 8 --objects 30 --radius 3 --stats s.tsv";
  // Merges the folder "parts" as it stands and compares the complete error text, so an additional
  // line would fail too.
  const auto Expect = [&](const std::string& Case, const std::string& Message) {
    const TRun R = Merge();
    EXPECT_EQ(R.Status, 1) << Case;
    EXPECT_EQ(R.Err, "talvenor-cli merge: " + Message + "\n") << Case;
  };
  // The steps below share one folder. Each spoils a single thing and the next undoes it, by
  // running the shards again or by removing what was added, so their order matters.
  RunShards(Study, 4);
  fs::remove_all(Directory / "parts/shard-2");
  Expect("missing", "shard-2 is missing");
  RunShards(Study, 4);
  // The name shard-01 also stands for number 1, so the folder now holds that shard twice.
  fs::copy(Directory / "parts/shard-1", Directory / "parts/shard-01");
  Expect("duplicated", "shard-1 duplicates shard-01");
  fs::remove_all(Directory / "parts/shard-01");
  // The last value of an option wins, so these shards have radius 5 in place of 3.
  RunShards(Study + " --radius 5", 4, "other");
  // The folder has to go first, because a rename onto a folder with files in it fails.
  fs::remove_all(Directory / "parts/shard-3");
  fs::rename(Directory / "other/shard-3", Directory / "parts/shard-3");
  Expect("other options", "shard-3 was run with other options than shard-0");
  RunShards(Study, 4);
  // In a split into five the last shard is number 4, which fits in beside 0 to 3 of the split into
  // four and differs only in the count.
  RunShards(Study, 5, "other");
  fs::rename(Directory / "other/shard-4", Directory / "parts/shard-4");
  Expect("another count", "shard-4 is shard 4 of 5, shard-0 one of 4");
  fs::remove_all(Directory / "parts/shard-4");
  // shard.txt marks a shard that ran to its end; without it the other files do not count.
  fs::remove(Directory / "parts/shard-1/shard.txt");
  Expect("unfinished", "shard-1 has no shard.txt: the shard did not run, or did not run to its end");
  RunShards(Study, 4);
  std::ofstream(Directory / "parts/shard-2/s.tsv", std::ios::app) << "extra\n";
  // "extra" and its newline are 6 bytes and one line: 40447 + 6 = 40453 and 363 + 1 = 364. The 363
  // lines are the header, 361 directions and the line "all". The sizes belong to this Study, so
  // changing its options changes them.
  Expect("changed statistics", "shard-2/s.tsv is not the file its shard wrote: 40453 bytes in 364 lines, not 40447 in 363");
  // A shard run again that does not run to its end leaves no manifest of the run before.
  RunShards(Study, 4);
  // The text x is found wrong only when the study starts, hence status 1 and not 2. By then the
  // old shard.txt has to be gone, or the merge would accept the earlier run's files.
  EXPECT_EQ(Run("--seed 4 --trials x --shard 0/4 --output-dir parts/shard-0").Status, 1);
  Expect("rerun unfinished", "shard-0 has no shard.txt: the shard did not run, or did not run to its end");
  EXPECT_EQ(Merge("nowhere").Status, 1);
  // Leaving out the folder is a usage error, while a folder that does not exist, as above, is a
  // failure with status 1.
  EXPECT_EQ(Run("merge").Status, 2);
}

TEST_F(CliShards, ShardOptionsOutsideTheUsageExitTwo) {
  // The shard number has to be from 0 to one below the count, so 4/4 is out of range. Files in an
  // output folder lose their own folders, so a/x.tsv and b/x.tsv would collide, and shard.txt and
  // out.tsv are names that a shard's folder already uses. The map, chart, scene, region picture
  // and moves statistics are refused together with --shard.
  for (const char* Arguments : {"--shard 4/4", "--shard 1", "--shard x/2", "--shard -1/2", "--shard 0/0",
                                "--shard 0/2 --map m.bmp", "--shard 1/2 --chart c.bmp", "--shard 1/2 --scene s.txt", "--shard 1/2 --region-svg r.svg",
                                "--shard 0/2 --stats a/x.tsv --exact b/x.tsv", "--output-dir d --stats x --exact x",
                                "--shard 0/2 --stats shard.txt", "--shard 0/2 --exact o/out.tsv",
                                "--shard 0/2 --track line --moves-stats m.tsv"}) {
    const TRun R = Run(Arguments);
    EXPECT_EQ(R.Status, 2) << Arguments;
    ExpectOneLineUsageError(R.Err, Arguments);
  }
}

TEST_F(Cli, FollowsACommaLocale) {
  const std::string Comma = CommaLocale(Directory);
  if (Comma.empty()) GTEST_SKIP() << "localedef is not available";
  const TRun R = Run("--seed 2 --objects 0 --radius 10,5", Comma);
  EXPECT_EQ(R.Status, 0) << R.Err;
  // Seven characters cover the first value with its tab; with no objects placed it is 150,00.
  EXPECT_EQ(R.Out.substr(0, 7), "150,00\t");
  EXPECT_EQ(Run("--seed 2 --radius 10.5", Comma).Err, "'10.5' is not a valid floating point value.\n");
  // A points file is data, not an edit box: '.' both ways.
  std::ofstream(Directory / "points.txt") << "x y\n1.5 2.25\n";
  // One run reads a number in each form: the radius with the locale's comma and the points with
  // '.'.
  const TRun Points = Run("--seed 2 --radius 1,5 --objects-file points.txt --scene scene.txt", Comma);
  EXPECT_EQ(Points.Status, 0) << Points.Err;
  const std::string Scene = ReadAll(Directory / "scene.txt");
  // Skips the first line of the scene and compares the rest, where the points come back with '.'
  // and separated by tabs.
  EXPECT_EQ(Scene.substr(Scene.find('\n') + 1), "x\ty\n1.5\t2.25\n");
}

// The rows are the window's and keep its separator; every headered study file
// is data for other programs and keeps '.', as the same study in the C locale writes it.
TEST_F(Cli, StudyFilesKeepThePointUnderACommaLocale) {
  const std::string Comma = CommaLocale(Directory);
  if (Comma.empty()) GTEST_SKIP() << "localedef is not available";
  const std::vector<std::string> Files = {"exact.tsv", "stats.tsv", "region.tsv", "moves.tsv",
                                          "path.tsv",  "events.tsv", "moves-stats.tsv"};
  const std::string Options = " --seed 4 --trials 3 --objects 25 --track walk --exact exact.tsv --stats stats.tsv"
                              " --region region.tsv --moves moves.tsv --track-path path.tsv --track-events events.tsv"
                              " --moves-stats moves-stats.tsv";
  const TRun Rows = Run("--radius 6,5" + Options, Comma);
  ASSERT_EQ(Rows.Status, 0) << Rows.Err;
  // Shows that the locale took effect; otherwise the comparisons below would hold without testing
  // anything.
  EXPECT_NE(Rows.Out.find(",00\t"), std::string::npos);
  std::map<std::string, std::string> Written;
  // The files are read now because the next two runs write to the same names.
  for (const std::string& File : Files) Written[File] = ReadAll(Directory / File);
  const TRun Table = Run("--radius 6,5 --format table" + Options, Comma);
  // Runs without the comma locale, with the same radius written as 6.5, and replaces the files
  // once more. The loop below therefore compares this run's files with those kept from the first
  // one.
  const TRun Point = Run("--radius 6.5 --format table" + Options);
  ASSERT_EQ(Point.Status, 0) << Point.Err;
  EXPECT_EQ(Table.Out, Point.Out);
  for (const std::string& File : Files) EXPECT_EQ(Written[File], ReadAll(Directory / File)) << File;
}

}  // namespace
}  // namespace talvenor
