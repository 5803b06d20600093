#include "python/memory_study.h"

#include <algorithm>
#include <chrono>

#include "cli/shard.h"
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
    Result.Files.reserve(Options.TrialFiles.size());  // the sinks point into it
    for (const auto& Output : Options.Study.TrialOutputs) {
      TSink& Sink = Sinks.emplace_back(TSink{TStudyFileWriter(*Output)});
      Sink.Text = &Result.Table;
      for (const TTrialFile& Wanted : Options.TrialFiles) {
        if (Wanted.Output != Output) continue;
        if (Wanted.Option == "--stats" && !Result.Stats) {  // a second --stats is one more file
          Result.Stats = TMemoryFile{BaseName(Wanted.Path), {}};
          Sink.Text = &Result.Stats->Text;
        } else {
          Sink.Text = &Result.Files.emplace_back(TMemoryFile{BaseName(Wanted.Path), {}}).Text;
        }
      }
      *Sink.Text += Sink.Writer.Start();
    }
  }

  void TrialDone(const TTrialRecord& Record) override {
    for (std::size_t I = 0; I < Sinks.size(); ++I) *Sinks[I].Text += Sinks[I].Writer.Trial(Record.OutputLines[I]);
    ++Result.Completed;
    const auto Now = std::chrono::steady_clock::now();
    if (Now - LastPoll >= PollInterval) {
      LastPoll = Now;
      if (!KeepGoing()) Stop = true;
    }
  }

  TMemoryStudyResult Finish(const TStudyResult& Study) {
    for (TSink& Sink : Sinks) *Sink.Text += Sink.Writer.Finish();
    if (Study.Error) Result.Error = ErrorDisplayText(*Study.Error);
    return std::move(Result);
  }

 private:
  const TCliOptions& Options;
  const TKeepGoing& KeepGoing;
  std::atomic<bool>& Stop;
  /// Where one of the study's files goes: its text in Result (the table's when none of the options names it).
  struct TSink {
    TStudyFileWriter Writer;
    std::string* Text = nullptr;
  };
  TMemoryStudyResult Result;
  std::vector<TSink> Sinks;  ///< one per Options.Study.TrialOutputs, in their order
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
  // The table takes standard output's place, whatever --format says.
  const auto Table = std::make_shared<TStudyTableOutput>();
  std::replace(Options.Study.TrialOutputs.begin(), Options.Study.TrialOutputs.end(), Options.StandardOutput,
               std::shared_ptr<const TStudyFile>(Table));
  Options.StandardOutput = Table;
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
