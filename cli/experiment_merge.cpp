// talvenor-cli merge DIR for the shards of an experiment (see experiment_command.h).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cli/experiment_command.h"
#include "cli/merge.h"
#include "experiment/experiment_file.h"
#include "experiment/metrics_file.h"
#include "experiment/summary.h"
#include "output/output_file.h"
#include "trial/error_text.h"
#include "procedure/study_reports.h"

namespace talvenor {
namespace {

namespace fs = std::filesystem;

std::string ShardFolder(const std::string& Folder, std::int64_t K) { return Folder + "/shard-" + std::to_string(K); }

// Opened in binary so that the bytes arrive unchanged: the experiment copies are compared as whole
// strings, and the merged files must match byte for byte. A file that cannot be opened ends the
// merge with its path in the message.
std::string ReadShardFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw TMergeError("there is no " + Path);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

struct TExperimentManifest {
  // The defaults fail the later checks by themselves. A manifest with neither a trials nor a
  // completed line leaves -1 and -2, which differ, so the shard counts as incomplete rather than
  // as 0 of 0.
  std::int64_t Index = -1, Count = 0, Trials = -1, Completed = -2;
  std::string Summary, Metrics, Error;
  std::vector<std::string> Files;
  /// What must agree between the shards of one experiment.
  std::string Key() const {
    // Index, Trials, Completed and Error stay out because they may differ from shard to shard. The
    // order of Files counts: the same names listed in another order give another key.
    std::string Text = std::to_string(Count) + '\n' + Summary + '\n' + Metrics + '\n';
    for (const std::string& File : Files) Text += File + '\n';
    return Text;
  }
};

TExperimentManifest ReadManifest(const std::string& Path) {
  const std::vector<std::string> Lines = SplitFields(ReadShardFile(Path), '\n');
  if (Lines.empty() || Lines[0] != "talvenor-cli experiment shard")
    throw TMergeError(Path + " is not an experiment shard's manifest");
  TExperimentManifest M;
  try {
    for (std::size_t L = 1; L < Lines.size(); ++L) {
      const std::vector<std::string> F = SplitFields(Lines[L], '\t');
      // Lines of other kinds (a checksum, say) are for other readers.
      if (F[0] == "shard" && F.size() == 3) M.Index = std::stoll(F[1]), M.Count = std::stoll(F[2]);
      if (F[0] == "summary" && F.size() == 2) M.Summary = F[1];
      if (F[0] == "metrics" && F.size() == 2) M.Metrics = F[1];
      if (F[0] == "file" && F.size() == 2) M.Files.push_back(F[1]);
      if (F[0] == "trials" && F.size() == 2) M.Trials = std::stoll(F[1]);
      if (F[0] == "completed" && F.size() == 2) M.Completed = std::stoll(F[1]);
      if (F[0] == "error" && F.size() >= 2) M.Error = F[1];
    }
  } catch (const std::logic_error&) {  // a number that does not read
    // std::stoll throws invalid_argument for text without a number and out_of_range for one too
    // large; both are logic_errors, so both end here.
    throw TMergeError(Path + " is not an experiment shard's manifest");
  }
  // Files may be empty: an experiment without per-trial files is still complete with its summary
  // and metrics.
  if (M.Count < 1 || M.Summary.empty() || M.Metrics.empty())
    throw TMergeError(Path + " is not an experiment shard's manifest");
  return M;
}

// The lines of a shard's file after its header line.
std::string Body(const std::string& Text) {
  const std::size_t Header = Text.find('\n');
  return Header == std::string::npos ? std::string() : Text.substr(Header + 1);
}

// Shards are found by building their names from 0 up to the Count in shard-0's manifest, so
// shard-0 decides what the others must match. Everything is checked before the first TOutputFile
// is made.
void MergeExperiment(const std::string& Folder) {
  const TExperimentManifest First = ReadManifest(ShardFolder(Folder, 0) + '/' + ExperimentManifestName);
  const std::string Copy = ReadShardFile(ShardFolder(Folder, 0) + '/' + ExperimentCopyName);
  const TExperiment Experiment = ParseExperiment(Copy, ShardFolder(Folder, 0) + '/' + ExperimentCopyName);
  std::vector<std::string> Shards;
  for (std::int64_t K = 0; K < First.Count; ++K) {
    const std::string Shard = ShardFolder(Folder, K);
    const TExperimentManifest M = ReadManifest(Shard + '/' + ExperimentManifestName);
    // Shard 0 passes through the same checks as the rest, which is where its own Index, Error and
    // trial count are tested.
    if (M.Index != K || M.Key() != First.Key() || ReadShardFile(Shard + '/' + ExperimentCopyName) != Copy)
      throw TMergeError("shard-" + std::to_string(K) + " is not part " + std::to_string(K) +
                        " of the experiment of shard-0");
    if (!M.Error.empty()) throw TMergeError("shard-" + std::to_string(K) + " ended on an error: " + M.Error);
    if (M.Completed != M.Trials)
      throw TMergeError("shard-" + std::to_string(K) + " completed " + std::to_string(M.Completed) + " of its " +
                        std::to_string(M.Trials) + " trials");
    Shards.push_back(Shard);
  }
  // With a Count of 3 the folders are shard-0 to shard-2; a shard-3 beside them suggests a run
  // split another way, so the merge stops.
  if (fs::exists(ShardFolder(Folder, First.Count)))
    throw TMergeError("shard-" + std::to_string(First.Count) + " is one too many");

  // The metrics by trial; the summary, by its rule, rebuilt from them in the
  // experiment's order, as one machine builds it.
  const TExperimentMetricsFile MetricsFile(Experiment);
  const TExperimentSummaryFile SummaryFile(Experiment);
  TStudyFileMerger MetricsMerger(MetricsFile), SummaryMerger(SummaryFile);
  TOutputFile Summary(Folder + '/' + First.Summary);
  TOutputFile Metrics(Folder + '/' + First.Metrics);
  for (const std::string& Shard : Shards) {
    // One read feeds both mergers, in shard order. The metrics merger takes the text with its
    // header line, the summary merger the rows alone.
    const std::string Text = ReadShardFile(Shard + '/' + First.Metrics);
    Metrics.Write(MetricsMerger.Add(Text));
    Summary.Write(SummaryMerger.Add(Body(Text)));
  }
  Metrics.Write(MetricsMerger.Finish());
  Summary.Write(SummaryMerger.Finish());
  std::vector<std::unique_ptr<TOutputFile>> Files;
  for (const std::string& Name : First.Files) {
    Files.push_back(std::make_unique<TOutputFile>(Folder + '/' + Name));
    const std::string Whole = ReadShardFile(Shards[0] + '/' + Name);
    // The header line comes from shard 0 once, and the loop below adds the rows of every shard, 0
    // included. In a file without a newline, npos + 1 wraps to 0 and nothing is written here.
    Files.back()->Write(Whole.substr(0, Whole.find('\n') + 1));
    for (const std::string& Shard : Shards) Files.back()->Write(Body(ReadShardFile(Shard + '/' + Name)));
  }
  // Every file is completed before the first is committed, so that an error while completing one
  // is thrown before any commit.
  Summary.Complete();
  Metrics.Complete();
  for (auto& File : Files) File->Complete();
  Summary.Commit();
  Metrics.Commit();
  for (auto& File : Files) File->Commit();
}

}  // namespace

bool IsExperimentShardFolder(const std::vector<std::string>& Arguments) {
  return Arguments.size() == 1 && fs::exists(ShardFolder(Arguments[0], 0) + '/' + ExperimentManifestName);
}

int RunExperimentMerge(const std::vector<std::string>& Arguments) {
  try {
    // Needs one argument at least, which holds when IsExperimentShardFolder has returned true for
    // the same list, as Run in main.cpp makes sure.
    MergeExperiment(Arguments[0]);
    return 0;
  } catch (const TMergeError& Error) {
    std::fprintf(stderr, "talvenor-cli merge: %s\n", Error.what());
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "talvenor-cli merge: %s\n", ErrorDisplayText(Error.what()).c_str());
  }
  return 1;
}

}  // namespace talvenor
