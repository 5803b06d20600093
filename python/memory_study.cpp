#include "python/memory_study.h"

#include <chrono>

#include "cli/shard.h"
#include "motion/track_report.h"
#include "procedure/study_reports.h"
#include "trial/error_text.h"

namespace talvenor {
namespace {

// Between two questions to the caller: often enough that Ctrl-C feels prompt,
// seldom enough that a study of fast trials does not wait on the interpreter.
constexpr auto PollInterval = std::chrono::milliseconds(50);

// The name points handed over in memory go by in their errors.
constexpr char PointsName[] = "points";

class TMemoryOutput final : public TStudyObserver {
 public:
  TMemoryOutput(const TCliOptions& Options, const TKeepGoing& KeepGoing, std::atomic<bool>& Stop)
      : Options(Options), KeepGoing(KeepGoing), Stop(Stop) {
    Result.Table = StudyTableHeader() + '\n';
    if (!Options.StatsFile.empty()) Stats.emplace();
    for (const TTrialFile& Wanted : Options.TrialFiles) {
      // A summary over the trials reads each trial's lines and writes its report at the end.
      const bool Gathers = dynamic_cast<const TMovesSummaryOutput*>(Wanted.Output.get()) != nullptr;
      Summaries.emplace_back();
      if (Gathers) Summaries.back().emplace(Options.Track->Settings.Length);
      Result.Files.push_back({BaseName(Wanted.Path), Gathers ? std::string() : Wanted.Output->Header() + '\n'});
    }
  }

  void TrialDone(const TTrialRecord& Record) override {
    // The table's lines come last among the per-trial outputs (RunMemoryStudy adds them there).
    Result.Table += Record.OutputLines.back();
    for (std::size_t I = 0; I < Result.Files.size(); ++I) {
      if (Summaries[I])
        Summaries[I]->Add(Record.OutputLines[I]);
      else
        Result.Files[I].Text += Record.OutputLines[I];
    }
    if (Stats) Stats->Add(*Record.State);
    ++Result.Completed;
    const auto Now = std::chrono::steady_clock::now();
    if (Now - LastPoll >= PollInterval) {
      LastPoll = Now;
      if (!KeepGoing()) Stop = true;
    }
  }

  TMemoryStudyResult Finish(const TStudyResult& Study) {
    for (std::size_t I = 0; I < Result.Files.size(); ++I)
      if (Summaries[I]) Result.Files[I].Text = Summaries[I]->Report();
    if (Stats) Result.Stats = TMemoryFile{BaseName(Options.StatsFile), Stats->Report()};
    if (Study.Error) Result.Error = ErrorDisplayText(*Study.Error);
    return std::move(Result);
  }

 private:
  const TCliOptions& Options;
  const TKeepGoing& KeepGoing;
  std::atomic<bool>& Stop;
  TMemoryStudyResult Result;
  std::vector<std::optional<TMovesStats>> Summaries;
  std::optional<TSafeDistanceStats> Stats;
  std::chrono::steady_clock::time_point LastPoll = std::chrono::steady_clock::now();
};

// Keeps the record of the one trial run.
class TKeepRecord final : public TStudyObserver {
 public:
  void TrialDone(const TTrialRecord& Record) override { Kept = Record; }
  std::optional<TTrialRecord> Kept;
};

}  // namespace

TCliOptions MemoryStudyOptions(const std::vector<std::string>& Arguments, const std::optional<TPoints>& Points) {
  std::vector<std::string> All = Arguments;
  if (Points) All.push_back(std::string("--objects-file=") + PointsName);
  TCliOptions Options = ParseCliOptions(All);
  if (!Options.ListingFile.empty() || !Options.TraceFile.empty() || !Options.MapFile.empty() ||
      !Options.ChartFile.empty() || !Options.SceneFile.empty() || !Options.RegionSvgFile.empty())
    throw TUsageError(
        "--listing, --trace, --map, --chart, --scene and --region-svg are files of the last trial: a Trial holds them");
  if (Points) {
    CheckPoints(*Points, PointsName);
    UseObjectPoints(Options, *Points);
  } else {
    LoadObjectsFile(Options);
  }
  return Options;
}

TMemoryStudyResult RunMemoryStudy(TCliOptions& Options, const TKeepGoing& KeepGoing) {
  std::atomic<bool> Stop{false};
  Options.Study.StopRequested = &Stop;
  Options.Study.KeepFinalControls = false;
  Options.Study.TrialOutputs.push_back(std::make_shared<TStudyTableOutput>());
  TMemoryOutput Output(Options, KeepGoing, Stop);
  const TStudyResult Result = RunStudy(Options.Study, Output);
  return Output.Finish(Result);
}

TSingleTrial RunSingleTrial(TCliOptions& Options) {
  Options.Study.Shard = {};
  Options.Study.Threads = 1;
  Options.Study.KeepFinalControls = false;
  Options.Study.TrialOutputs.clear();
  TKeepRecord Keep;
  const TStudyResult Result = RunStudy(Options.Study, Keep);
  TSingleTrial Trial;
  Trial.Record = std::move(Keep.Kept);
  if (Result.Error) Trial.Error = ErrorDisplayText(*Result.Error);
  return Trial;
}

}  // namespace talvenor
