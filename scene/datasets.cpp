/*
 * Finds named point sets on disk. A tab-separated list built into the program says which sets
 * exist, and a chosen folder holds their exported files, one per set and one per marked subset,
 * the latter named "set:level". DatasetFolder settles the folder, DatasetPath turns a name into an
 * existing file or throws, and DatasetListing reports on all the sets. The list is parsed once and
 * shared, while the folder is looked at anew on each call.
 */
#include "scene/datasets.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "scene/points_file.h"

namespace talvenor {

// A const object at namespace scope is local to its file by default, so the definition must be
// extern as well for this to link.
extern const char* const DatasetListText;

namespace {

// Empty fields between tabs are kept, so columns stay in place: "a\t\tb" gives three fields. An
// empty field after a final tab is dropped, and an empty line gives none.
std::vector<std::string> SplitTabs(const std::string& Line) {
  std::vector<std::string> Fields;
  std::istringstream Stream(Line);
  for (std::string Field; std::getline(Stream, Field, '\t');) Fields.push_back(Field);
  return Fields;
}

// The list's rows by its header's column names; '#' lines are its comments.
std::vector<TDatasetEntry> ParseDatasetList(const std::string& Text) {
  std::istringstream Stream(Text);
  std::vector<std::string> Header;
  std::vector<TDatasetEntry> Entries;
  for (std::string Line; std::getline(Stream, Line);) {
    if (Line.empty() || Line[0] == '#') continue;
    // The first line that is neither blank nor a comment names the columns, so the list's columns
    // may be reordered without a change here.
    if (Header.empty()) {
      Header = SplitTabs(Line);
      continue;
    }
    std::map<std::string, std::string> Row;
    const std::vector<std::string> Fields = SplitTabs(Line);
    // Stops at the shorter of the two: surplus fields are ignored and missing ones stay out of
    // Row.
    for (std::size_t I = 0; I < Header.size() && I < Fields.size(); ++I) Row[Header[I]] = Fields[I];
    // Looking up an absent column yields an empty string, so a missing text field passes as empty.
    // Points must be a number: std::stoll throws on an empty or non-numeric field.
    Entries.push_back({Row["name"], Row["package"], Row["object"], std::stoll(Row["points"]), Row["marks"],
                       Row["licence"], Row["description"]});
  }
  return Entries;
}

// The pointer is into the static list and stays valid while the program runs; null means that no
// set has the name.
const TDatasetEntry* FindEntry(const std::string& Name) {
  for (const TDatasetEntry& Entry : DatasetList())
    if (Entry.Name == Name) return &Entry;
  return nullptr;
}

// The subsets tools/datasets.sh wrote into Folder's index, "name:level" to its count.
std::map<std::string, std::string> ExportedSubsets(const std::filesystem::path& Folder) {
  std::map<std::string, std::string> Subsets;
  std::ifstream Index(Folder / "index.tsv");
  for (std::string Line; std::getline(Index, Line);) {
    const std::vector<std::string> Fields = SplitTabs(Line);
    // Only names with a colon are subsets; rows for whole sets are passed over. If the index
    // cannot be opened the loop does not run, and the map is empty.
    if (Fields.size() >= 2 && Fields[0].find(':') != std::string::npos) Subsets[Fields[0]] = Fields[1];
  }
  return Subsets;
}

std::string HowToExport(const std::filesystem::path& Folder) {
  return "tools/datasets.sh " + Folder.string() + " exports the sets there (or --data-dir names another folder)";
}

}  // namespace

const std::vector<TDatasetEntry>& DatasetList() {
  // Parsed on the first call, and only once even when threads race to it.
  static const std::vector<TDatasetEntry> Entries = ParseDatasetList(DatasetListText);
  return Entries;
}

std::string DatasetFileName(const std::string& Name) {
  std::string File = Name;
  // Turns "set:level" into "set-level.points".
  for (char& Character : File)
    if (Character == ':') Character = '-';
  return File + ".points";
}

std::filesystem::path ChooseDatasetFolder(const std::string& Given, const char* Environment,
                                          const std::filesystem::path& Program) {
  if (!Given.empty()) return Given;
  // A variable that is set but empty counts as not set.
  if (Environment != nullptr && *Environment != '\0') return Environment;
  // Two levels up from the program: /usr/bin/talvenor-cli gives /usr, and so
  // /usr/share/talvenor/data. A CMakeCache.txt there marks a build tree, whose data folder is used
  // instead.
  const std::filesystem::path Prefix = Program.parent_path().parent_path();
  if (std::filesystem::exists(Prefix / "CMakeCache.txt")) return Prefix / "data";
  return Prefix / "share" / "talvenor" / "data";
}

std::filesystem::path DatasetFolder(const std::string& Given) {
  std::error_code Error;
  // Linux's link to the running program. With the error code a failure does not throw but gives an
  // empty path, and the default folder is then relative to the working directory.
  const std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Error);
  return ChooseDatasetFolder(Given, std::getenv("TALVENOR_DATA"), Program);
}

std::filesystem::path DatasetPath(const std::string& Name, const std::filesystem::path& Folder) {
  // Without a colon, find gives npos and substr the whole name, so SetName == Name means that the
  // whole set is asked for.
  const std::string SetName = Name.substr(0, Name.find(':'));
  const TDatasetEntry* Entry = FindEntry(SetName);
  // Marks of "-" stands for a set without subsets, so a level asked of it is refused like an
  // unknown name.
  if (Entry == nullptr || (SetName != Name && Entry->Marks == "-"))
    throw EPointsFileError("no point set is named '" + Name + "': talvenor-cli --list-datasets lists them");
  const std::filesystem::path Path = Folder / DatasetFileName(Name);
  if (!std::filesystem::exists(Path)) {
    // The list does not hold the levels, so a missing subset file may mean either a wrong level or
    // no export; the message names both.
    const std::string What = SetName == Name ? "is not exported" : "is not exported (or its set has no such mark)";
    throw EPointsFileError("the point set '" + Name + "' " + What + " in " + Folder.string() + ": " +
                           HowToExport(Folder));
  }
  return Path;
}

std::string DatasetListing(const std::filesystem::path& Folder) {
  const std::map<std::string, std::string> Subsets = ExportedSubsets(Folder);
  std::string Text = "name\tpoints\tsource\tlicence\texported\n";
  // Looks for the file itself, so a subset that is in the index but whose file is gone shows "no".
  const auto Exported = [&](const std::string& Name) {
    return std::filesystem::exists(Folder / DatasetFileName(Name)) ? "yes" : "no";
  };
  for (const TDatasetEntry& Entry : DatasetList()) {
    const std::string Source = Entry.Package + "::" + Entry.Object;
    Text += Entry.Name + "\t" + std::to_string(Entry.Points) + "\t" + Source + "\t" + Entry.Licence + "\t" +
            Exported(Entry.Name) + "\n";
    // The map is sorted, so a set's subsets stand together from the first key not below "name:".
    // The colon in the prefix keeps out sets whose names merely begin alike.
    for (auto Subset = Subsets.lower_bound(Entry.Name + ":"); Subset != Subsets.end() && Subset->first.starts_with(Entry.Name + ":");
         ++Subset)
      Text += Subset->first + "\t" + Subset->second + "\t" + Source + ", " + Entry.Marks + " " +
              Subset->first.substr(Entry.Name.size() + 1) + "\t" + Entry.Licence + "\t" + Exported(Subset->first) + "\n";
  }
  return Text + "# in " + Folder.string() + "; " + HowToExport(Folder) + "\n";
}

}  // namespace talvenor
