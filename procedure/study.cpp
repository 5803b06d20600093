#include "procedure/study.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "trial/number_text.h"
#include "procedure/reports.h"
#include "trial/trial_errors.h"
#include "procedure/trial_procedure.h"

namespace talvenor {
namespace {

// How far workers may run ahead of the trial being reported, per thread.
constexpr std::int64_t LookAheadPerThread = 4;

// The seed text trial k is run with. A seed that does not read as an integer is
// passed on as it is, so the trial fails at its seeding step as the window's does.
class TSeedPlan {
 public:
  explicit TSeedPlan(const TStudySettings& Settings) : Text(Settings.SeedText), Step(Settings.SeedStep) {
    if (Text.empty()) return;
    try {
      Base = static_cast<std::uint32_t>(StrToInt(Text));
    } catch (const EConvertError&) {
      // Left without a base: every trial gets the text and fails on it.
    }
  }

  std::string TextFor(std::int64_t Trial) const {
    if (Text.empty()) return SeedText(ClockSeed());
    if (!Base) return Text;
    return SeedText(*Base + static_cast<std::uint32_t>(Trial) * Step);
  }

 private:
  static std::string SeedText(std::uint32_t Seed) { return IntToStr(static_cast<std::int32_t>(Seed)); }

  std::string Text;
  std::uint32_t Step;
  std::optional<std::uint32_t> Base;
};

struct TOutcome {
  TTrialRecord Record;               ///< a failing trial's State holds it as far as it got
  std::optional<std::string> Error;
  bool OutOfMemory = false;          ///< the trial ran out of memory: no error of its own
  TTrialStage Stage = TTrialStage::Started;
};

TFormControls FreshControls(const TStudySettings& Settings) {
  TFormControls Form;
  Form.Edit_radius = Settings.RadiusText;
  Form.Edit_queries = Settings.ObjectsText;
  Form.SweepKind = Settings.SweepKind;
  Form.ObjectPlacer = Settings.ObjectPlacer;
  Form.MapDrawing = Settings.MapDrawing;
  Form.NearestCount = Settings.NearestCount;
  FormCreate(Form);
  return Form;
}

// Trial states are large (about 100 kB) and a study makes one per trial: they
// come back here when the last record holding one is gone, instead of going
// back to the allocator, which returns such blocks to the system to fault them
// in again. The pool lives as long as any of its states.
class TStatePool : public std::enable_shared_from_this<TStatePool> {
 public:
  /// A zeroed state, as a trial starts with.
  std::shared_ptr<TTrialState> Take() {
    std::unique_ptr<TTrialState> State;
    {
      std::lock_guard Lock(Mutex);
      if (!Free.empty()) {
        State = std::move(Free.back());
        Free.pop_back();
      }
    }
    if (State) {
      State->Reset();
    } else {
      State = std::make_unique<TTrialState>();
    }
    return {State.release(), [Pool = shared_from_this()](TTrialState* Used) { Pool->Give(Used); }};
  }

 private:
  void Give(TTrialState* Used) {
    std::unique_ptr<TTrialState> State(Used);
    std::lock_guard Lock(Mutex);
    Free.push_back(std::move(State));
  }

  std::mutex Mutex;
  std::vector<std::unique_ptr<TTrialState>> Free;
};

// A worker's trials: computed without pixels, or drawn on its own controls.
class TTrialRunner {
 public:
  TTrialRunner(const TStudySettings& Settings, std::shared_ptr<TStatePool> Pool) : Settings(Settings), Pool(std::move(Pool)) {
    if (Settings.DrawEveryTrial) Form.emplace(FreshControls(Settings));
  }

  TOutcome Run(std::int64_t Trial, const std::string& SeedText) {
    TOutcome Outcome;
    TTrialRecord& Record = Outcome.Record;
    Record.Trial = Trial;
    try {
      if (Form) {
        Draw(Record, SeedText);
      } else {
        Compute(Record, SeedText, Outcome.Stage);
      }
      Record.Seed = static_cast<std::uint32_t>(StrToInt(SeedText));
      // One context for all the trial's files, so what several need is computed once.
      std::vector<std::string> Lines;
      TTrialContext Context(Record);
      for (const auto& File : Settings.TrialOutputs) Lines.push_back(File->TrialLines(Context));
      Record.OutputLines = std::move(Lines);
    } catch (const std::bad_alloc&) {
      Outcome.OutOfMemory = true;
    } catch (const std::exception& Error) {
      Outcome.Error = Error.what();
      // A drawn trial keeps nothing of how far it got: the same trial computed
      // fails at the same step and keeps it.
      if (Form) Failed(Record, SeedText, Outcome.Stage);
    }
    return Outcome;
  }

 private:
  TTrialInputs Inputs(const std::string& SeedText) const {
    return {SeedText, Settings.RadiusText, Settings.ObjectsText, Settings.SweepKind, Settings.ObjectPlacer,
            Settings.NearestCount};
  }

  void Compute(TTrialRecord& Record, const std::string& SeedText, TTrialStage& Stage) const {
    TTrialInputs Texts = Inputs(SeedText);
    std::shared_ptr<TTrialState> State = Pool->Take();
    Record.State = State;
    ComputeTrial(Texts, Record.RandomAfterTrial, *State, Stage);
    Record.Row = ResultRow(*State);
  }

  void Draw(TTrialRecord& Record, const std::string& SeedText) {
    Form->Edit1_random = SeedText;
    Record.State = RunTrial(*Form);
    Record.Row = std::move(Form->Memo3.back());
    Form->Memo3.clear();
    Record.RandomAfterTrial = Form->RandomState;
  }

  void Failed(TTrialRecord& Record, const std::string& SeedText, TTrialStage& Stage) const {
    try {
      Compute(Record, SeedText, Stage);
    } catch (const std::exception&) {
    }
  }

  const TStudySettings& Settings;
  const std::shared_ptr<TStatePool> Pool;
  std::optional<TFormControls> Form;
};

// Trials run on worker threads; the calling thread reports them in order.
class TOrderedRun {
 public:
  TOrderedRun(const TStudySettings& Settings, const TTrialRange& Trials)
      : Settings(Settings), Seeds(Settings), NextToRun(Trials.First), NextToReport(Trials.First), StopAt(Trials.End),
        LookAhead(LookAheadPerThread * std::max(Settings.Threads, 1)) {}

  template <typename TReport>
  void Run(TReport&& Report) {
    std::exception_ptr ReportFailure;
    {
      std::vector<std::jthread> Workers;
      StartWorkers(Workers);
      std::unique_lock Lock(Mutex);
      for (;;) {
        ReadyToReport.wait(Lock, [&] { return NextToReport >= StopAt || Ready.contains(NextToReport); });
        if (NextToReport >= StopAt) break;
        TOutcome Outcome = std::move(Ready.extract(NextToReport).mapped());
        Lock.unlock();
        bool Continue = false;
        try {
          Continue = Report(Outcome);
        } catch (...) {
          ReportFailure = std::current_exception();  // stop the workers before passing it on
        }
        Outcome = TOutcome();  // its trial state goes back to the pool outside the lock
        Lock.lock();
        ++NextToReport;
        if (!Continue) StopAt = std::min(StopAt, NextToReport);
        // One more trial may start now (the look-ahead moved by one), or all may stop.
        if (Continue) {
          RoomToRun.notify_one();
        } else {
          RoomToRun.notify_all();
        }
      }
      RoomToRun.notify_all();
    }  // the workers are joined here
    if (ReportFailure) std::rethrow_exception(ReportFailure);
  }

 private:
  // No more threads than trials; when the system refuses one, the study goes
  // on with those started (the others' trials are taken by them).
  void StartWorkers(std::vector<std::jthread>& Workers) {
    const std::int64_t Wanted = std::min<std::int64_t>(std::max(Settings.Threads, 1), StopAt - NextToRun);
    for (std::int64_t I = 0; I < Wanted; ++I) {
      try {
        Workers.emplace_back([this] { Work(); });
      } catch (const std::system_error& Error) {
        if (Workers.empty()) throw EThreadStart(Error.code().message());
        break;
      }
    }
  }

  void Work() {
    TTrialRunner Runner(Settings, Pool);
    for (;;) {
      std::int64_t Trial;
      {
        std::unique_lock Lock(Mutex);
        RoomToRun.wait(Lock, [&] { return NextToRun >= StopAt || NextToRun < NextToReport + LookAhead; });
        if (Settings.StopRequested != nullptr && Settings.StopRequested->load() && NextToRun < StopAt) {
          StopAt = NextToRun;  // the reporter may be waiting for exactly this
          RoomToRun.notify_all();
          ReadyToReport.notify_one();
        }
        if (NextToRun >= StopAt) return;
        Trial = NextToRun++;
        if (NextToRun >= StopAt) RoomToRun.notify_all();  // nothing is left to run: let the others end
      }
      TOutcome Outcome = Runner.Run(Trial, Seeds.TextFor(Trial));
      std::lock_guard Lock(Mutex);
      // No trial after a failing one is run or reported.
      if (Outcome.Error || Outcome.OutOfMemory) {
        StopAt = std::min(StopAt, Trial + 1);
        RoomToRun.notify_all();
      }
      Ready.emplace(Trial, std::move(Outcome));
      // The reporter waits for one trial only.
      if (Trial == NextToReport) ReadyToReport.notify_one();
    }
  }

  const TStudySettings& Settings;
  const TSeedPlan Seeds;
  const std::shared_ptr<TStatePool> Pool = std::make_shared<TStatePool>();
  std::mutex Mutex;
  std::condition_variable ReadyToReport, RoomToRun;
  std::map<std::int64_t, TOutcome> Ready;
  std::int64_t NextToRun;
  std::int64_t NextToReport;
  std::int64_t StopAt;
  const std::int64_t LookAhead;
};

}  // namespace

TTrialRange ShardTrials(std::int64_t TrialCount, const TStudyShard& Shard) {
  const std::int64_t Size = TrialCount / Shard.Count, Extra = TrialCount % Shard.Count;
  const std::int64_t First = Shard.Index * Size + std::min(Shard.Index, Extra);
  return {First, First + Size + (Shard.Index < Extra ? 1 : 0)};
}

std::optional<std::string> FirstTrialError(const TStudySettings& Settings) {
  const TTrialRange Trials = ShardTrials(std::max<std::int64_t>(StrToInt(Settings.TrialsText), 0), Settings.Shard);
  if (Trials.First >= Trials.End) return std::nullopt;
  TTrialRunner Runner(Settings, std::make_shared<TStatePool>());
  const TOutcome Outcome = Runner.Run(Trials.First, TSeedPlan(Settings).TextFor(Trials.First));
  if (Outcome.OutOfMemory) throw EStudyOutOfMemory(0);
  return Outcome.Error;
}

TStudyResult RunStudy(const TStudySettings& Settings, TStudyObserver& Observer) {
  TStudyResult Result;
  Result.TrialCount = StrToInt(Settings.TrialsText);
  Result.Trials = ShardTrials(std::max<std::int64_t>(Result.TrialCount, 0), Settings.Shard);
  Observer.StudyStarted(Result.TrialCount);
  // The controls are presented from the kept trials: every trial's chart, for
  // the bars its baseline row keeps, then the last completed trial in full,
  // then a failing one as far as it got.
  std::optional<TFormControls> Final;
  if (Settings.KeepFinalControls) Final = FreshControls(Settings);
  std::shared_ptr<const TTrialState> LastCompleted;
  std::optional<TOutcome> Failing;

  const auto Report = [&](TOutcome& Outcome) {
    if (Outcome.Error) {
      Result.Error = Outcome.Error;
      if (Final) Failing = std::move(Outcome);
      return false;
    }
    if (Final) {
      DrawTrialChart(*Final, *Outcome.Record.State);
      LastCompleted = Outcome.Record.State;
      Final->RandomState = Outcome.Record.RandomAfterTrial;
    }
    Observer.TrialDone(Outcome.Record);
    ++Result.Completed;
    return true;
  };
  TOrderedRun Run(Settings, Result.Trials);
  bool OutOfMemory = false;
  try {
    Run.Run([&](TOutcome& Outcome) {
      OutOfMemory = Outcome.OutOfMemory;
      return !OutOfMemory && Report(Outcome);
    });
  } catch (const std::bad_alloc&) {
    OutOfMemory = true;
  }
  if (OutOfMemory) throw EStudyOutOfMemory(Result.Completed);

  if (Final) {
    if (LastCompleted) PresentTrial(*Final, *LastCompleted, TTrialStage::Swept, Settings.SweepKind);
    if (Failing && Failing->Record.State) {
      PresentTrial(*Final, *Failing->Record.State, Failing->Stage, Settings.SweepKind);
      // Seeded and drawn from before it failed; a bad seed text left the source as it was.
      if (Failing->Stage != TTrialStage::Started) Final->RandomState = Failing->Record.RandomAfterTrial;
    }
    Final->Edit1_random = Settings.SeedText;
    Result.Final = std::move(Final);
  }
  return Result;
}

}  // namespace talvenor
