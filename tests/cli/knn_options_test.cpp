// --knn as a user runs it: its bounds, and a kNN study's table.

#include "tests/cli/cli_run.h"
#include "tests/cli/usage_errors.h"
#include "procedure/study_reports.h"

namespace talvenor {
namespace {

TEST(ParseCliOptions, ReadsKnnAndRefusesWhatDoesNotFit) {
  const TCliOptions Options = ParseCliOptions({"--knn", "7", "--objects", "50"});
  EXPECT_EQ(Options.Study.NearestCount, 7);
  EXPECT_EQ(Options.Study.RadiusText, "0") << "no circles on the map";
  const std::string Bound = "--knn needs a whole number from 1 to 49 (one less than the objects), not '";
  ExpectUsageErrors({
      {{"--knn", "0", "--objects", "50"}, Bound + "0'"},
      {{"--knn", "50", "--objects", "50"}, Bound + "50'"},
      {{"--knn", "x", "--objects", "50"}, Bound + "x'"},
      {{"--knn", "5000", "--objects", "9000"}, "--knn needs a whole number from 1 to 4999 (one less than the objects), not '5000'"},
      {{"--knn", "1", "--objects", "1"}, "--knn needs at least 2 objects, so that the answer can change"},
      {{"--knn", "2", "--radius", "3"}, "--knn and --radius cannot be combined: the query is one or the other"},
  });
}

// The table names the query in its radius column; everything else, and the
// rows, are those of the literal sweep.
TEST_F(Cli, KnnTableNamesTheQueryAndMatchesTheLiteralSweep) {
  const std::string Study = "--knn 3 --objects 60 --seed 9 --seed-step 5 --trials 4";
  const TRun Table = Run(Study + " --format table");
  ASSERT_EQ(Table.Status, 0) << Table.Err;
  const std::vector<std::string> Lines = SplitFields(Table.Out, '\n');
  ASSERT_EQ(Lines.size(), 6u);
  for (std::size_t K = 1; K <= 4; ++K) {
    const std::vector<std::string> Fields = SplitFields(Lines[K], '\t');
    EXPECT_EQ(Fields[2], "knn:3");
    EXPECT_EQ(Fields[6], "3") << "the start answer holds K objects";
  }
  const TRun Fast = Run(Study), Literal = Run(Study + " --sweep reference");
  ASSERT_EQ(Fast.Status, 0);
  EXPECT_EQ(Fast.Out, Literal.Out);
}

// --region of a kNN study: the cell's figures in the region's columns, and its picture.
TEST_F(Cli, KnnRegionFileAndPicture) {
  const TRun Done = Run("--knn 4 --objects 300 --seed 2 --trials 3 --seed-step 1 --region cells.tsv --region-svg cell.svg");
  ASSERT_EQ(Done.Status, 0) << Done.Err;
  const std::vector<std::string> Lines = SplitFields(ReadAll(Directory / "cells.tsv"), '\n');
  ASSERT_EQ(Lines.size(), 5u);
  EXPECT_EQ(Lines[0], "trial\tarea\tperimeter\tholes\tguards\tclearance\tstar_area\tguard_objects");
  for (std::size_t K = 1; K <= 3; ++K) {
    const std::vector<std::string> Fields = SplitFields(Lines[K], '\t');
    ASSERT_EQ(Fields.size(), 8u);
    EXPECT_EQ(Fields[3], "0");
    // The sampled rays' star lies inside the convex cell.
    EXPECT_LE(std::stod(Fields[6]), std::stod(Fields[1]));
    EXPECT_EQ(SplitFields(Fields[7], ',').size(), std::stoul(Fields[4]));
  }
  const std::string Svg = ReadAll(Directory / "cell.svg");
  EXPECT_NE(Svg.find("4 nearest, 300 objects"), std::string::npos);
  EXPECT_NE(Svg.find(" L "), std::string::npos) << "the cell's edges are segments";
}

}  // namespace
}  // namespace talvenor
