#pragma once
// Real point sets by name: the list kept in tools/datasets.tsv (built into the
// program), and the folder tools/datasets.sh exports their points files into.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace talvenor {

/// A point set of the list; a set with marks also has subsets "name:level".
struct TDatasetEntry {
  std::string Name, Package, Object;
  std::int64_t Points = 0;
  std::string Marks;  ///< the column whose levels make the subsets, "-" for none
  std::string Licence, Description;
};

/// The sets of tools/datasets.tsv, in its order.
const std::vector<TDatasetEntry>& DatasetList();

/// The exported file of a set or subset: "lansing:hickory" is lansing-hickory.points.
std::string DatasetFileName(const std::string& Name);

/// Where exported sets are looked for: Given (--data-dir) when not empty, else
/// Environment ($TALVENOR_DATA) when set and not empty, else build/data when the
/// program runs from a build folder (one holding CMakeCache.txt beside the
/// program's own folder), else <prefix>/share/talvenor/data.
std::filesystem::path ChooseDatasetFolder(const std::string& Given, const char* Environment,
                                          const std::filesystem::path& Program);

/// ChooseDatasetFolder for this process: $TALVENOR_DATA and /proc/self/exe.
std::filesystem::path DatasetFolder(const std::string& Given);

/// The exported file of Name in Folder; EPointsFileError when the name is not
/// a set (or subset) of the list, or the set is not exported there, saying how
/// to export it.
std::filesystem::path DatasetPath(const std::string& Name, const std::filesystem::path& Folder);

/// The list for --list-datasets: a header, then per set (and per exported
/// subset, after its set) its name, points, source, licence, and whether it is
/// exported in Folder.
std::string DatasetListing(const std::filesystem::path& Folder);

}  // namespace talvenor
