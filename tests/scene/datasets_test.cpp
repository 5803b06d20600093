// Point sets by name: the folder they are looked for in, the names of their
// files, and the errors that say how to export a set.

#include "scene/datasets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "scene/points_file.h"

namespace talvenor {
namespace {

namespace fs = std::filesystem;

// Build stands in for the folder above the program's own, so one Program path can be checked
// before and after Build looks like a build tree.
TEST(Datasets, TheFolderIsTheOptionThenTheEnvironmentThenBesideTheProgram) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const fs::path Build = fs::temp_directory_path() / ("talvenor-datasets-" + std::to_string(::getpid()));
  fs::create_directories(Build / "cli");
  const fs::path Program = Build / "cli" / "talvenor-cli";
  EXPECT_EQ(ChooseDatasetFolder("given", "env", Program), "given");
  EXPECT_EQ(ChooseDatasetFolder("", "env", Program), "env");
  EXPECT_EQ(ChooseDatasetFolder("", "", Program), Build / "share" / "talvenor" / "data");
  // A null environment value is passed over too. The path starts one level above the program's
  // folder: /usr/bin gives /usr/share.
  EXPECT_EQ(ChooseDatasetFolder("", nullptr, "/usr/bin/talvenor-cli"), "/usr/share/talvenor/data");
  // Must come after the share expectations: with CMakeCache.txt in Build, the same Program gets
  // Build / "data" instead.
  std::ofstream(Build / "CMakeCache.txt") << "";
  EXPECT_EQ(ChooseDatasetFolder("", nullptr, Program), Build / "data");
  fs::remove_all(Build);
}

TEST(Datasets, UnknownAndUnexportedSetsSayWhatToDo) {
  const fs::path Folder = fs::temp_directory_path() / ("talvenor-sets-" + std::to_string(::getpid()));
  fs::create_directories(Folder);
  // Only this mark is exported, so lansing:elm below fails for want of its file. The colon in a
  // name becomes a hyphen in the file name.
  std::ofstream(Folder / "lansing-hickory.points") << "1 2\n";
  EXPECT_EQ(DatasetPath("lansing:hickory", Folder), Folder / "lansing-hickory.points");
  const std::string HowTo = " in " + Folder.string() + ": tools/datasets.sh " + Folder.string() +
                            " exports the sets there (or --data-dir names another folder)";
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"nowhere", "no point set is named 'nowhere': talvenor-cli --list-datasets lists them"},
      {"bei:tall", "no point set is named 'bei:tall': talvenor-cli --list-datasets lists them"},  // bei has no marks
      {"bei", "the point set 'bei' is not exported" + HowTo},
      {"lansing:elm", "the point set 'lansing:elm' is not exported (or its set has no such mark)" + HowTo},
  };
  for (const auto& [Name, Message] : Cases) {
    // Stays "(found)" when nothing is thrown, so a name wrongly accepted fails the comparison
    // below.
    std::string Error = "(found)";
    try {
      DatasetPath(Name, Folder);
    } catch (const EPointsFileError& Caught) {
      Error = Caught.what();
    }
    EXPECT_EQ(Error, Message) << Name;
  }
  fs::remove_all(Folder);
}

}  // namespace
}  // namespace talvenor
