#pragma once
// Shards of a study: each runs a contiguous part of the trials into a folder
// of its own and leaves there a manifest, shard.txt, from which
// `talvenor-cli merge` checks and combines the folders into the whole study's
// files.
//
// The manifest is a text of tab-separated lines:
//   talvenor-cli shard
//   shard      K  N
//   trials     first  end          (the whole study's trial numbers, end excluded)
//   argument   --name=value        (one per option deciding the output, as resolved, sorted)
//   decimal    C                   (the decimal separator of the rows)
//   output     out.tsv  H  S       (standard output, saved by the caller, H header lines)
//   file       NAME  H  S          (a study file of a block of lines per trial)
//   stats      NAME  S             (a summary, merged by adding up the shards' reports)
//   completed  C                   (trials reported)
//   error      MESSAGE             (only when a trial failed and ended the shard)
//   check      SHA-256             (of every line before it)
// where S is the file's content as written: bytes, lines, SHA-256 (three
// fields). Merge checks every file against it and the manifest against its
// check, so a file cut short, spliced, extended or edited is refused.

#include <map>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "output/content_digest.h"

namespace talvenor {

/// The manifest's name in a shard's folder, and the name of its saved standard output.
inline constexpr char ShardManifestName[] = "shard.txt";
inline constexpr char ShardOutputName[] = "out.tsv";

/// "K/N" with 0 <= K < N (TUsageError otherwise).
TStudyShard ReadShard(const std::string& Text);

/// The last part of a path: what follows its last '/'.
std::string BaseName(const std::string& Path);

/// The paths of every study file the options name, in a fixed order.
std::vector<std::string> StudyFilePaths(const TCliOptions& Options);

/// Moves every study file the options name into Folder, under its base name.
void PlaceStudyFilesIn(TCliOptions& Options, const std::string& Folder);

/// What the shard's files received, by the path the options give them;
/// standard output under ShardOutputName.
using TShardContents = std::map<std::string, TContentSummary>;

/// The manifest of a shard that ran with Options to Result.
std::string ShardManifest(const TCliOptions& Options, const TStudyResult& Result, const TShardContents& Contents);

/// Writes the manifest into the output folder (the working folder without one).
void WriteShardManifest(const TCliOptions& Options, const TStudyResult& Result, const TShardContents& Contents);

/// The three manifest fields of a file's content: bytes, lines, SHA-256.
std::string ContentFields(const TContentSummary& Content);

/// Removes a manifest left in the output folder by an earlier run.
void RemoveShardManifest(const TCliOptions& Options);

}  // namespace talvenor
