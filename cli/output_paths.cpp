#include "cli/output_paths.h"

#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/shard.h"

namespace talvenor {
namespace {

// What a name leads to: the file's identity when it exists, its path otherwise.
// Empty for a target that may be shared.
std::string Identity(const struct stat& Info) {
  if (!S_ISREG(Info.st_mode)) return {};
  return "inode " + std::to_string(Info.st_dev) + ":" + std::to_string(Info.st_ino);
}

std::string Identity(const std::string& Path) {
  struct stat Info;
  if (::stat(Path.c_str(), &Info) == 0) return Identity(Info);
  std::error_code Ignored;
  const std::filesystem::path Normal = std::filesystem::weakly_canonical(std::filesystem::absolute(Path, Ignored), Ignored);
  return "path " + (Normal.empty() ? Path : Normal.string());
}

}  // namespace

void RefuseSharedOutputs(const TCliOptions& Options) {
  std::map<std::string, std::string> Named;  // identity -> the name that claimed it
  struct stat Output;
  if (::fstat(STDOUT_FILENO, &Output) == 0 && !Identity(Output).empty()) Named[Identity(Output)] = "standard output";
  std::vector<std::string> Paths = StudyFilePaths(Options);
  Paths.push_back(Options.StdoutFile);
  for (const std::string& Path : Paths) {
    if (Path.empty()) continue;
    const std::string Key = Identity(Path);
    if (Key.empty()) continue;
    const auto [Where, Added] = Named.emplace(Key, "'" + Path + "'");
    if (!Added) throw TUsageError("'" + Path + "' is the same file as " + Where->second + ": each output needs a file of its own");
  }
}

}  // namespace talvenor
