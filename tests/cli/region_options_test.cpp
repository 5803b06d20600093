// --region and --region-svg as a user runs them.

#include <cmath>
#include <cstdlib>

#include "tests/cli/cli_run.h"

namespace talvenor {
namespace {

// Empty fields are kept, so N separators give N + 1 fields: "a,,b" has three, and an empty text
// has one empty field. Column numbers stay right when a column is blank, but a caller counting
// list entries has to treat the empty text itself.
std::vector<std::string> Split(const std::string& Line, char Separator) {
  std::vector<std::string> Fields;
  std::size_t From = 0;
  for (std::size_t At; (At = Line.find(Separator, From)) != std::string::npos; From = At + 1) Fields.push_back(Line.substr(From, At - From));
  Fields.push_back(Line.substr(From));
  return Fields;
}

// Just the last empty piece, left by the final newline, is removed. Blank lines further up stay
// and would show in the line counts that the tests check.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result = Split(Text, '\n');
  if (!Result.empty() && Result.back().empty()) Result.pop_back();
  return Result;
}

const double Pi = std::acos(-1.0);

// The same twelve trials run on one thread and on five and must give the same file, so the order
// of the lines may not depend on which thread finishes first. The figures are then checked on one
// of the two files.
TEST_F(Cli, RegionFileHasALineOfFiguresPerTrialWhateverTheThreads) {
  const std::string Study = "--seed 4 --seed-step 3 --trials 12 --objects 300 --radius 3 --region";
  ASSERT_EQ(Run(Study + " one.tsv --threads 1").Status, 0);
  ASSERT_EQ(Run(Study + " many.tsv --threads 5").Status, 0);
  const std::string Text = ReadAll(Directory / "one.tsv");
  EXPECT_EQ(ReadAll(Directory / "many.tsv"), Text);
  const auto All = Lines(Text);
  ASSERT_EQ(All.size(), 13u);
  EXPECT_EQ(All[0], "trial\tarea\tperimeter\tholes\tguards\tclearance\tstar_area\tguard_objects");
  for (std::size_t K = 1; K < All.size(); ++K) {
    const auto Fields = Split(All[K], '\t');
    ASSERT_EQ(Fields.size(), 8u) << All[K];
    EXPECT_EQ(Fields[0], std::to_string(K - 1));
    // Split turns an empty text into one empty field, which would count as one guard and make
    // std::stoi throw. A region without guards therefore gets an empty list here.
    const auto Guards = Fields[7].empty() ? std::vector<std::string>{} : Split(Fields[7], ',');
    EXPECT_EQ(std::to_string(Guards.size()), Fields[4]);
    // Strictly rising numbers mean that the guards are sorted and that none is listed twice. They
    // are compared as integers because as text "10" comes before "9".
    for (std::size_t G = 1; G < Guards.size(); ++G) EXPECT_LT(std::stoi(Guards[G - 1]), std::stoi(Guards[G]));
    EXPECT_GT(std::stod(Fields[1]), 0);
  }
}

// One object of the points file outside the answer: the reach with one hole.
TEST_F(Cli, RegionOfOneObjectIsTheReachLessItsDisc) {
  std::ofstream(Directory / "one.txt") << "50 60\n";
  const TRun R = Run("--seed 1 --radius 0.5 --objects-file one.txt --region region.tsv");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const auto Fields = Split(Lines(ReadAll(Directory / "region.tsv")).at(1), '\t');
  // The reach is a disc of radius 150 and the object's circle, of radius 0.5, is cut out of it:
  // the area is Pi * (22500 - 0.25). The perimeter adds both circles, 2 * Pi * (150 + 0.5).
  EXPECT_NEAR(std::stod(Fields[1]), Pi * (150 * 150 - 0.25), 1e-9);
  EXPECT_NEAR(std::stod(Fields[2]), 2 * Pi * 150.5, 1e-9);
  EXPECT_EQ(Fields[3], "1");
  EXPECT_EQ(Fields[4], "1");
  EXPECT_EQ(Fields[7], "0");
  const TRun Empty = Run("--seed 1 --objects 0 --region empty.tsv");
  ASSERT_EQ(Empty.Status, 0);
  const auto None = Split(Lines(ReadAll(Directory / "empty.tsv")).at(1), '\t');
  EXPECT_EQ(None[1], "70685.83470577035");
  // Holes, guards, clearance and the guard list joined: "0", "0", "150" and an empty text. With no
  // object nothing is cut out, and the clearance is the full reach.
  EXPECT_EQ(None[3] + None[4] + None[5] + None[7], "00150");
  // The star is a polygon through 360 ray ends at distance 150. Its 360 triangles have an area of
  // 150 * 150 * sin(1 degree) / 2 each, about 70682.2 together, a little below the disc's 70685.8.
  EXPECT_NEAR(std::stod(None[6]), 180 * 150 * 150 * std::sin(Pi / 180), 1e-7);
}

TEST_F(Cli, RegionSvgIsAPictureOfTheLastTrial) {
  const TRun R = Run("--seed 13 --objects 60 --radius 2.5 --region-svg region.svg --region region.tsv");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Svg = ReadAll(Directory / "region.svg");
  EXPECT_EQ(Svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(Svg.find("fill-rule=\"evenodd\""), std::string::npos);
  EXPECT_EQ(Svg.substr(Svg.size() - 7), "</svg>\n");
  // The outer boundary and each hole are a subpath, once filled and once outlined.
  const auto Holes = std::stoi(Split(Lines(ReadAll(Directory / "region.tsv")).at(1), '\t')[3]);
  // The seed and radius have to give a region with holes, or the count below would test the outer
  // boundary alone.
  EXPECT_GT(Holes, 0);
  int Subpaths = 0;
  // Each subpath starts with a move command, "M ". With 3 holes there are 4 boundaries, drawn
  // twice, so 8 are expected.
  for (std::size_t At = 0; (At = Svg.find("M ", At)) != std::string::npos; ++At) ++Subpaths;
  EXPECT_EQ(Subpaths, 2 * (Holes + 1));
  // The checks on the text come first, so they run even where no renderer is installed.
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert is not installed";
  // The shell changes into the test's directory first, so the bare file names and render.txt are
  // resolved there. The renderer's messages are kept to be shown if it fails.
  const std::string Render = "cd '" + Directory.string() + "' && rsvg-convert region.svg -o region.png 2> render.txt";
  EXPECT_EQ(std::system(Render.c_str()), 0) << ReadAll(Directory / "render.txt");
  EXPECT_GT(fs::file_size(Directory / "region.png"), 1000u);
}

// No trial is not an error: the exit code stays 0, a message says why there is no picture, and no
// empty file is left behind.
TEST_F(Cli, RegionSvgWithoutATrialSaysSo) {
  const TRun R = Run("--seed 1 --trials 0 --region-svg region.svg");
  EXPECT_EQ(R.Status, 0);
  EXPECT_NE(R.Err.find("no region to draw"), std::string::npos);
  EXPECT_FALSE(fs::exists(Directory / "region.svg"));
}

// Inputs beyond what the exact region and the moving clients are argued for
// are refused by the first trial's check, before any study file is made.
TEST_F(Cli, InputsBeyondTheExactRangeAreRefusedBeforeAnyFile) {
  // The object is 1e15 + 10 away from a query at 50,50. With radius 1e15 its circle ends 10 short
  // of the query, well within the reach of 150, so the size of the radius is what gets refused.
  std::ofstream(Directory / "far.txt") << "1000000000000060 50\n";
  struct TCase {
    const char* Options;
    const char* File;
    const char* Message;
  };
  // The first two cases reach the same refusal through --region and --region-svg. The third has a
  // small radius and a query at x = 150, outside the data space, so it is the start of the moving
  // client that is refused.
  const TCase Cases[] = {
      {"--objects-file far.txt --query 50,50 --radius 1e15 --region r.tsv", "r.tsv",
       "the exact safe region is computed for circles of radius from 1e-10 to 10000 that reach within 150 of the query "
       "point; object 0's circle of radius 1e+15 does.\n"},
      {"--objects-file far.txt --query 50,50 --radius 1e15 --region-svg r.svg", "r.svg", "object 0's circle of radius 1e+15 does"},
      {"--objects-file far.txt --query 150,50 --radius 1 --track line --moves m.tsv", "m.tsv",
       "a moving client's path starts at the query point and stays in the data space, so the query point must lie in it "
       "(0 to 100 in x and y), not at 150, 50.\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Options);
    const TRun R = Run(std::string("--seed 1 --trials 3 ") + C.Options);
    EXPECT_EQ(R.Status, 1);
    // The message is searched for within the output, which lets the second case give just a part
    // of it.
    EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
    EXPECT_FALSE(fs::exists(Directory / C.File));
  }
  // The rows alone still run on these inputs.
  EXPECT_EQ(Run("--seed 1 --objects-file far.txt --query 50,50 --radius 1e15").Status, 0);
}

}  // namespace
}  // namespace talvenor
