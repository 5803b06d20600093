// The object options as a user runs them: distributions, points files, --fit,
// subsets and --scene, and every error they can end in before any trial.

#include <set>

#include "tests/cli/cli_run.h"

namespace talvenor {
namespace {

// The object lines of a scene file: everything after its two header lines.
std::vector<std::string> ObjectLines(const std::string& Scene) {
  std::vector<std::string> Lines;
  std::istringstream In(Scene);
  std::string Line;
  // The loop body is empty because the condition does the reading. The count is tested before
  // getline, so the third line is not consumed; the other way round, the first object would be
  // lost.
  for (int Skip = 0; Skip < 2 && std::getline(In, Line); ++Skip) {}
  while (std::getline(In, Line)) Lines.push_back(Line);
  return Lines;
}

class SceneOptions : public Cli {
 protected:
  // Binary mode writes the text exactly as given, which the test with \r\n line ends depends on.
  // The temporary stream closes at once, so the file is ready for the next command.
  void Write(const std::string& Name, const std::string& Text) const { std::ofstream(Directory / Name, std::ios::binary) << Text; }
};

// Naming uniform must change nothing. For the other kinds, one thread and five have to give the
// same rows and the same scene file.
TEST_F(SceneOptions, UniformIsTheDefaultAndOtherKindsAreTheSameOnAnyThreadCount) {
  const std::string Study = "--seed 4 --seed-step 1 --trials 12 --objects 300 --radius 2";
  const TRun Default = Run(Study);
  ASSERT_EQ(Default.Status, 0) << Default.Err;
  EXPECT_EQ(Run(Study + " --distribution uniform").Out, Default.Out);
  for (const std::string Kind : {"clusters:4:3", "skewed:3"}) {
    const TRun One = Run(Study + " --threads 1 --distribution " + Kind + " --scene one.txt");
    // The option is written with '=' here and with a blank above, so both spellings have to mean
    // the same.
    const TRun Many = Run(Study + " --threads 5 --distribution=" + Kind + " --scene many.txt");
    ASSERT_EQ(One.Status, 0) << One.Err;
    EXPECT_EQ(Many.Out, One.Out) << Kind;
    // Without this check an ignored --distribution would pass, since both runs would then equal
    // the default.
    EXPECT_NE(One.Out, Default.Out) << Kind;
    EXPECT_EQ(ReadAll(Directory / "many.txt"), ReadAll(Directory / "one.txt")) << Kind;
    EXPECT_EQ(ObjectLines(ReadAll(Directory / "one.txt")).size(), 300U) << Kind;
  }
}

TEST_F(SceneOptions, AFileReadsBackThroughTheSceneInFileOrder) {
  // The file mixes what a reader has to accept: a comment, a header, Windows line ends, a blank
  // line, fields parted by blanks, tabs or commas, exponents, and an id before the coordinates.
  Write("points.txt",
        "# two sites\r\nid x y\r\n"
        "a 12.5 40\r\n\r\nb\t0.1\t99.99999999999999\r\n"
        "c,70.25,3e1\r\n  7   1e-3   55  \r\n");
  const TRun First = Run("--seed 3 --radius 5 --objects-file points.txt --scene scene.txt");
  ASSERT_EQ(First.Status, 0) << First.Err;
  const std::string Scene = ReadAll(Directory / "scene.txt");
  EXPECT_EQ(Scene.rfind("# query\t", 0), 0U);
  // The ids are gone, the order is the file's, and numbers come out in plain form: 3e1 as 30 and
  // 1e-3 as 0.001. The value 99.99999999999999 must keep its digits, or reading the scene again
  // could give another trial.
  EXPECT_EQ(Scene.substr(Scene.find('\n') + 1),
            "x\ty\n12.5\t40\n0.1\t99.99999999999999\n70.25\t30\n0.001\t55\n");
  // The scene as objects again gives the same trial and the same scene.
  const TRun Again = Run("--seed 3 --radius 5 --objects-file scene.txt --scene again.txt");
  EXPECT_EQ(Again.Out, First.Out);
  EXPECT_EQ(ReadAll(Directory / "again.txt"), Scene);
  // Every point, whatever the object count text says without --objects.
  const std::string Table = Run("--seed 3 --objects-file points.txt --format table").Out;
  std::istringstream Fields(Table.substr(Table.find('\n') + 1));
  std::string Field;
  // Four reads leave the fourth column in Field. The substr above has already skipped the table's
  // header line.
  for (int I = 0; I < 4; ++I) std::getline(Fields, Field, '\t');
  EXPECT_EQ(Field, "4") << "the objects column";
}

// A generated scene fixes its query point when read back, so any seed gives
// the same trial; --query fixes it from the command line, the objects drawn as before.
TEST_F(SceneOptions, TheSceneAndQueryFixTheQueryPoint) {
  const std::string Study = "--trials 1 --objects 200 --radius 3 --distribution clusters:3:4";
  const TRun Generated = Run("--seed 7 " + Study + " --scene scene.txt --region region.tsv");
  ASSERT_EQ(Generated.Status, 0) << Generated.Err;
  // The seed is 8 instead of 7, and neither a count nor a distribution is given. Equal rows and
  // regions therefore show that the objects and the query point both came from the scene.
  const TRun Again = Run("--seed 8 --trials 1 --radius 3 --objects-file scene.txt --region again.tsv");
  ASSERT_EQ(Again.Status, 0) << Again.Err;
  EXPECT_EQ(Again.Out, Generated.Out);
  EXPECT_EQ(ReadAll(Directory / "again.tsv"), ReadAll(Directory / "region.tsv"));
  const TRun Fixed = Run("--seed 7 " + Study + " --query 20.5,1e1 --scene fixed.txt");
  ASSERT_EQ(Fixed.Status, 0) << Fixed.Err;
  const std::string Scene = ReadAll(Directory / "fixed.txt");
  EXPECT_EQ(Scene.substr(0, Scene.find('\n')), "# query\t20.5\t10");
  // The objects are the same as without --query, so fixing the point must not shift the random
  // numbers that the objects are drawn from.
  EXPECT_EQ(ObjectLines(Scene), ObjectLines(ReadAll(Directory / "scene.txt")));
}

// The longitudes span 10.3 and the latitudes 9.5. The wider span is stretched to 100 and the other
// uses the same factor, so the first site lands on 0, 0 and the second on 100 and about 92.23.
TEST_F(SceneOptions, FitPutsLongitudeAndLatitudeIntoTheDataSpace) {
  Write("sites.csv", "id,lon,lat\n1,-124.4,32.5\n2,-114.1,42.0\n3,-118.25,34.05\n");
  const TRun R = Run("--seed 1 --radius 3 --objects-file sites.csv --fit --scene scene.txt");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::vector<std::string> Lines = ObjectLines(ReadAll(Directory / "scene.txt"));
  ASSERT_EQ(Lines.size(), 3U);
  EXPECT_EQ(Lines[0], "0\t0");
  EXPECT_EQ(Lines[1].substr(0, 4), "100\t");
  const double Y = std::stod(Lines[1].substr(4));
  EXPECT_NEAR(Y, 9.5 / 10.3 * 100, 1e-12);  // the aspect ratio kept
}

TEST_F(SceneOptions, ObjectsDrawsDistinctPointsOfTheFileReproducibly) {
  std::string Points;
  // The coordinates of a point add up to 99, so x alone tells what y has to be. The loop below
  // uses this to recognise a point of the file without searching for it.
  for (int I = 0; I < 100; ++I) Points += std::to_string(I) + " " + std::to_string(99 - I) + "\n";
  Write("grid.txt", Points);
  const std::string Trial = "--seed 8 --radius 4 --objects-file grid.txt --objects 20";
  ASSERT_EQ(Run(Trial + " --scene a.txt").Status, 0);
  Run(Trial + " --scene b.txt");
  Run("--seed 9 --radius 4 --objects-file grid.txt --objects 20 --scene c.txt");
  const std::vector<std::string> Drawn = ObjectLines(ReadAll(Directory / "a.txt"));
  ASSERT_EQ(Drawn.size(), 20U);
  std::set<std::string> Distinct;
  for (const std::string& Line : Drawn) {
    // std::stoi stops at the tab, so it returns the x of the line. The whole line is then rebuilt
    // from it and compared.
    const int X = std::stoi(Line);
    EXPECT_EQ(Line, std::to_string(X) + "\t" + std::to_string(99 - X));  // a point of the file
    Distinct.insert(Line);
  }
  // A set drops repeats, so 20 entries for 20 lines mean that no point was drawn twice.
  EXPECT_EQ(Distinct.size(), 20U);
  EXPECT_EQ(ReadAll(Directory / "b.txt"), ReadAll(Directory / "a.txt"));
  // Another seed has to pick another subset; a draw that just took the first 20 points would pass
  // the other checks and fail here.
  EXPECT_NE(ObjectLines(ReadAll(Directory / "c.txt")), Drawn);
  // More than the typed bound is bounded at 5000, which is above this file's count.
  EXPECT_EQ(Run("--seed 8 --objects-file grid.txt --objects 100").Status, 0);
}

TEST_F(SceneOptions, FileErrorsExitOneBeforeAnyTrial) {
  Write("bad.txt", "x y\n1 2\n3 four\n");
  Write("empty.txt", "# nothing here\n\n");
  Write("three.txt", "1 1\n2 2\n3 3\n");
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"--objects-file missing.txt", "Cannot open file \"missing.txt\". No such file or directory.\n"},
      {"--objects-file .", "Cannot open file \".\". Is a directory.\n"},
      {"--objects-file bad.txt", "bad.txt:3: not a point: '3 four'\n"},
      {"--objects-file empty.txt", "\"empty.txt\" holds no points.\n"},
      {"--objects-file three.txt --objects 4", "\"three.txt\" holds 3 points, fewer than the 4 objects asked for.\n"},
      {"--objects-file three.txt --objects 9999", "\"three.txt\" holds 3 points, fewer than the 5000 objects asked for.\n"},
  };
  for (const auto& [Arguments, Text] : Cases) {
    const TRun R = Run("--seed 1 --trials 3 --exact exact.tsv " + Arguments);
    EXPECT_EQ(R.Status, 1) << Arguments;
    EXPECT_EQ(R.Err, Text) << Arguments;
    EXPECT_EQ(R.Out, "") << Arguments;
    // --exact is given so that there is a study file to look for: a bad input has to end the run
    // before that file is created.
    EXPECT_FALSE(fs::exists(Directory / "exact.tsv")) << Arguments;
  }
  // A count text that is no integer fails in the trial, as the window's does.
  EXPECT_EQ(Run("--seed 1 --objects-file three.txt --objects x").Err, "'x' is not a valid integer value.\n");
}

TEST_F(SceneOptions, MisusedOptionsExitTwo) {
  // The file exists and can be read, so the case that uses it fails for the combination of options
  // and nothing else.
  Write("three.txt", "1 1\n2 2\n3 3\n");
  // The cases cover an option without its partner, a missing part, a value below its range, two
  // options that exclude each other, and points that are incomplete or, like 1e999, too large for
  // a double.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"--fit", "talvenor-cli: --fit needs --objects-file\n"},
      {"--distribution clusters:5", "talvenor-cli: --distribution: clusters needs a whole count and a spread, as in "
                                    "clusters:8:2.5, not 'clusters:5'\n"},
      {"--distribution skewed:0", "talvenor-cli: --distribution: the skew power must lie from 0.01 to 100\n"},
      {"--distribution skewed:2 --objects-file three.txt",
       "talvenor-cli: --distribution and --objects-file cannot be combined\n"},
      {"--query 50", "talvenor-cli: --query needs a point x,y, not '50'\n"},
      {"--query 50,1e999", "talvenor-cli: --query needs a point x,y, not '50,1e999'\n"},
  };
  for (const auto& [Arguments, Text] : Cases) {
    const TRun R = Run(Arguments);
    EXPECT_EQ(R.Status, 2) << Arguments;
    // Just the first line of the output is compared, so text after the message does not matter. If
    // there is no newline, npos + 1 wraps to 0 and the empty result fails the check.
    EXPECT_EQ(R.Err.substr(0, R.Err.find('\n') + 1), Text) << Arguments;
  }
}

// As with the region's picture, a study of zero trials succeeds, explains itself on standard error
// and creates no file.
TEST_F(SceneOptions, NoTrialLeavesNoScene) {
  const TRun R = Run("--seed 1 --trials 0 --scene scene.txt");
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Err, "talvenor-cli: no trial ran, so there is no scene to write\n");
  EXPECT_FALSE(fs::exists(Directory / "scene.txt"));
}

}  // namespace
}  // namespace talvenor
