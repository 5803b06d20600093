#pragma once
// talvenor-cli experiment FILE: an experiment file run to its summary, its
// per-trial files and run.txt; as a shard, to the figures that
// `talvenor-cli merge` turns into the whole experiment's summary.
//
// A shard's folder holds, besides its files, experiment.txt (tab-separated lines):
//   talvenor-cli experiment shard
//   shard      K  N
//   summary    NAME        (the summary the merge writes)
//   metrics    NAME        (every trial's figures, in the experiment's order)
//   file       NAME        (a per-trial study file, one line per trial and more)
//   trials     T           (the shard's trials)
//   completed  C
//   error      MESSAGE     (only when a trial failed and ended the shard)
// and experiment.toml, the resolved experiment.

#include <string>
#include <vector>

namespace talvenor {

inline constexpr char ExperimentManifestName[] = "experiment.txt";
inline constexpr char ExperimentCopyName[] = "experiment.toml";

/// The command's arguments (after "experiment"); returns the exit status: 0,
/// 1 when the experiment cannot run or a trial fails, 2 for a command line
/// that does not fit its usage, 128 + N after signal N.
int RunExperimentCommand(const std::vector<std::string>& Arguments);

/// Whether the merge's arguments name a folder of experiment shards.
bool IsExperimentShardFolder(const std::vector<std::string>& Arguments);

/// Merges DIR/shard-0 ... shard-(N-1) of an experiment into DIR: its summary,
/// the figures and the per-trial files, byte for byte those of the experiment
/// run on one machine. Returns the exit status (1 when a shard is missing,
/// incomplete or of another experiment).
int RunExperimentMerge(const std::vector<std::string>& Arguments);

}  // namespace talvenor
