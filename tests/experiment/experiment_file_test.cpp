// Experiment files: what they set, the grid they make, the seeds of its
// configurations, and each kind of fault reported at its line.

#include "experiment/experiment_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace talvenor {
namespace {

std::vector<std::string> Labels(const TExperiment& Experiment) {
  std::vector<std::string> Labels;
  for (const TConfiguration& Cell : ExperimentConfigurations(Experiment)) Labels.push_back(Cell.Label());
  return Labels;
}

TEST(ExperimentFile, MakesTheGridWithTheDefaultsTheFileLeavesOut) {
  const TExperiment E = ParseExperiment(
      "trials = 3\nseed = 9\nmetrics = [\"region\", \"moves\"]\n"
      "track = [\"walk\", \"line\"]\nperiod = 0.5\nradius = [2.5, 4]\n",
      "e.toml");
  EXPECT_EQ(E.Trials, 3);
  EXPECT_EQ(E.Seed, 9U);
  EXPECT_EQ(E.Metrics, (std::vector<std::string>{"region", "moves"}));
  // Two radii times two tracks make four cells, with the radius changing slowest. Objects,
  // distribution, track_length and leg come from defaults, and leg=5 shows only in the walk cells
  // because a line takes no leg.
  EXPECT_EQ(Labels(E),
            (std::vector<std::string>{
                "radius=2.5, objects=10, distribution=uniform, track=walk, track_length=100, leg=5, period=0.5",
                "radius=2.5, objects=10, distribution=uniform, track=line, track_length=100, period=0.5",
                "radius=4, objects=10, distribution=uniform, track=walk, track_length=100, leg=5, period=0.5",
                "radius=4, objects=10, distribution=uniform, track=line, track_length=100, period=0.5",
            }));
  // The resolved text reads back as the same experiment.
  const TExperiment Again = ParseExperiment(ResolvedExperimentText(E), "resolved.toml");
  EXPECT_EQ(Labels(Again), Labels(E));
  // Labels show neither trials, seed nor metrics, so equal labels alone would not prove the round
  // trip; the text must also come out unchanged when it is resolved a second time.
  EXPECT_EQ(ResolvedExperimentText(Again), ResolvedExperimentText(E));
}

// A whole radius beyond 64-bit integers: its canonical text is digits alone,
// which TOML would read as an integer that does not fit, so the resolved
// text writes it as a float (a fuzzer's find).
TEST(ExperimentFile, AWholeNumberBeyondTomlIntegersReadsBack) {
  const TExperiment E = ParseExperiment("radius = [22220239368627898866.5, 1, 1e300]\n", "e.toml");
  const std::string Resolved = ResolvedExperimentText(E);
  // Doubles of this size lie 4096 apart, so the radius is rounded to 22220239368627900416 before
  // it is written. Only that value needs the added .0: 1 fits a TOML integer, and the exponent
  // already makes 1e+300 a float.
  EXPECT_NE(Resolved.find("radius = [22220239368627900416.0, 1, 1e+300]"), std::string::npos) << Resolved;
  const TExperiment Again = ParseExperiment(Resolved, "resolved.toml");
  EXPECT_EQ(Labels(Again), Labels(E));
  EXPECT_EQ(ResolvedExperimentText(Again), Resolved);
}

TEST(ExperimentFile, SeedsDependOnTheValuesNotOnTheGrid) {
  // sha256sum of "seed=42\nradius=5\nobjects=20\ndistribution=uniform\n" begins 44cf2c1f.
  const TExperiment Small = ParseExperiment("seed = 42\nradius = 5\nobjects = 20\n", "a.toml");
  EXPECT_EQ(ConfigurationSeed(Small, ExperimentConfigurations(Small)[0]), 0x44cf2c1fU);
  // The same cell sits in a larger grid here, with the keys in another order and the radius spelt
  // 5.0. The seed still matches, as the hashed text holds the seed, the cell's own values in a
  // fixed order and the default distribution, but nothing of the other cells.
  const TExperiment Large = ParseExperiment("seed = 42\nobjects = [50, 20]\nradius = [10, 5.0]\n", "b.toml");
  const std::vector<TConfiguration> Grid = ExperimentConfigurations(Large);
  ASSERT_EQ(Grid[3].Label(), "radius=5, objects=20, distribution=uniform");
  EXPECT_EQ(ConfigurationSeed(Large, Grid[3]), 0x44cf2c1fU);
  EXPECT_NE(ConfigurationSeed(Large, Grid[0]), 0x44cf2c1fU);
}

TEST(ExperimentFile, ReportsEachFaultAtItsLine) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"trials = 2\nradios = [1]\n", "e.toml:2: unknown key 'radios'"},
      {"radius = [1, \"two\"]\n", "e.toml:1: radius needs a number"},
      {"trials = 2.5\n", "e.toml:1: trials needs a whole number"},
      {"trials = 0\n", "e.toml:1: trials needs a whole number from 1 to 1099511627776, not 0"},
      {"seed = 1\n\nobjects = []\n", "e.toml:3: objects is an empty list: an axis needs at least one value"},
      {"objects = [10, 10]\n", "e.toml:1: objects lists 10 twice"},
      {"objects = [5001]\n", "e.toml:1: objects needs a whole number from 0 to 5000, not 5001"},
      {"radius = [-1]\n", "e.toml:1: radius needs a positive number"},
      {"radius = [1]\nknn = [3]\n",
       "e.toml:2: configuration radius=1, knn=3, objects=10, distribution=uniform: radius and knn do not fit together"},
      {"knn = [3, 10]\n",
       "e.toml:1: configuration knn=10, objects=10, distribution=uniform: knn needs fewer than the 10 objects, from 1 to 9"},
      {"distribution = [\"uniform\"]\nobjects_file = [\"p.txt\"]\n",
       "e.toml:2: configuration radius=10, distribution=uniform, objects_file=p.txt, fit=false: distribution and "
       "objects_file do not fit together"},
      {"distribution = [\"clusters:0:1\"]\n", "e.toml:1: distribution: "},
      {"fit = true\n", "e.toml:1: fit needs objects_file"},
      {"track = [\"line\", \"walk\"]\nleg = [2]\n",
       "e.toml:2: configuration radius=10, objects=10, distribution=uniform, track=line, track_length=100, leg=2, "
       "period=1: leg belongs to a walk, not to a line"},
      {"track = [\"spiral\"]\n", "e.toml:1: track is 'line', 'waypoint' or 'walk', not 'spiral'"},
      {"period = [1]\n", "e.toml:1: period needs track"},
      {"metrics = [\"moves\"]\n", "e.toml:1: the moves metric needs track"},
      {"metrics = [\"objects_sent\"]\n", "e.toml:1: the objects_sent metric needs track"},
      {"metrics = [\"speed\"]\n", "e.toml:1: metrics are safe_distance"},
      {"track = [\"line\"]\ntrack_length = [1e9]\nperiod = [1]\n", "e.toml:3: configuration "},
      {"radius = [1\n", "e.toml:1: "},  // TOML itself
  };
  for (const auto& [Text, Message] : Cases) {
    try {
      ParseExperiment(Text, "e.toml");
      ADD_FAILURE() << "accepted: " << Text;
    } catch (const EExperimentError& Error) {
      EXPECT_EQ(std::string(Error.what()).substr(0, Message.size()), Message) << Text;
    }
  }
}

TEST(ExperimentFile, OpensItsPointsFilesBesideItself) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("experiment-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  // The temporary stream closes at the end of the statement, so the text is written out before it
  // is read below.
  std::ofstream(Folder / "e.toml") << "objects = [2, 3]\n\nobjects_file = [\"p.txt\", \"missing.txt\"]\n";
  std::ofstream(Folder / "p.txt") << "1 2\n3 4\n5 6\n";
  // Reading succeeds although missing.txt does not exist; its absence is reported by
  // CheckExperimentInputs. Both counts fit p.txt's three points, so the absent file is the one
  // fault to find.
  const TExperiment E = ReadExperimentFile((Folder / "e.toml").string());
  try {
    CheckExperimentInputs(E);
    ADD_FAILURE() << "a missing points file passed";
  } catch (const EExperimentError& Error) {
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(std::string(Error.what()).rfind((Folder / "e.toml").string() + ":3: Cannot open file", 0), 0U)
        << Error.what();
  }
  std::ofstream(Folder / "e.toml") << "objects = [2, 4]\n\nobjects_file = [\"p.txt\"]\n";
  try {
    CheckExperimentInputs(ReadExperimentFile((Folder / "e.toml").string()));
    ADD_FAILURE() << "four points drawn from three";
  } catch (const EExperimentError& Error) {
    EXPECT_NE(std::string(Error.what()).find(":3: objects 4 asks for more points than p.txt holds (3)"),
              std::string::npos)
        << Error.what();
  }
  std::filesystem::remove_all(Folder);
}

}  // namespace
}  // namespace talvenor
