#pragma once
// talvenor-cli merge DIR: the shards of a study, each in DIR/shard-K with its
// manifest (see cli/shard.h), combined into the whole study's files in DIR,
// byte for byte those of the study run on one machine.

#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor {

/// A set of shard folders that do not make up one study; the message names the shard.
class TMergeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a merge found: the error that ended the study, if a trial failed.
struct TMergeResult {
  int Shards = 0;
  std::int64_t Completed = 0;
  std::string TrialError;  ///< empty when every trial completed
};

/// Merges Folder/shard-0 ... shard-(N-1) into Folder (TMergeError, or the
/// file errors of writing).
TMergeResult MergeShards(const std::string& Folder);

/// The merge command's arguments (after "merge"); returns the exit status:
/// 0, 1 when a shard's trial failed (its error on standard error, as the whole
/// study reports it) or the merge failed, 2 for a wrong command line.
int RunMerge(const std::vector<std::string>& Arguments);

}  // namespace talvenor
