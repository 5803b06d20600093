#include "trial/study.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "drawing/pixel_math.h"
#include "trial/number_text.h"
#include "trial/trial_errors.h"
#include "trial/trial_procedure.h"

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
  std::string SeedText;
  TTrialRecord Record;
  std::optional<std::string> Error;
};

TFormControls FreshControls(const TStudySettings& Settings) {
  TFormControls Form;
  Form.Edit_radius = Settings.RadiusText;
  Form.Edit_queries = Settings.ObjectsText;
  Form.SweepKind = Settings.SweepKind;
  Form.ObjectPlacer = Settings.ObjectPlacer;
  FormCreate(Form);
  return Form;
}

TOutcome RunOne(const TStudySettings& Settings, TFormControls& Form, std::int64_t Trial, std::string SeedText) {
  TOutcome Outcome;
  Outcome.SeedText = std::move(SeedText);
  Outcome.Record.Trial = Trial;
  Form.Edit1_random = Outcome.SeedText;
  try {
    Outcome.Record.State = RunTrial(Form);
    Outcome.Record.Seed = static_cast<std::uint32_t>(StrToInt(Outcome.SeedText));
    Outcome.Record.Row = std::move(Form.Memo3.back());
    Form.Memo3.clear();
    Outcome.Record.RandomAfterTrial = Form.RandomState;
    for (const auto& Output : Settings.TrialOutputs) Outcome.Record.OutputLines.push_back(Output->TrialLines(Outcome.Record));
  } catch (const std::exception& Error) {
    Outcome.Error = Error.what();
  }
  return Outcome;
}

// Trials run on worker threads; the calling thread reports them in order.
class TOrderedRun {
 public:
  TOrderedRun(const TStudySettings& Settings, std::int64_t Count)
      : Settings(Settings), Seeds(Settings), StopAt(Count),
        LookAhead(LookAheadPerThread * std::max(Settings.Threads, 1)) {}

  template <typename TReport>
  void Run(TReport&& Report) {
    std::exception_ptr ReportFailure;
    {
      std::vector<std::jthread> Workers;
      StartWorkers(Workers);
      for (;;) {
        std::unique_lock Lock(Mutex);
        Changed.wait(Lock, [&] { return NextToReport >= StopAt || Ready.contains(NextToReport); });
        if (NextToReport >= StopAt) break;
        TOutcome Outcome = std::move(Ready.extract(NextToReport).mapped());
        Lock.unlock();
        bool Continue = false;
        try {
          Continue = Report(Outcome);
        } catch (...) {
          ReportFailure = std::current_exception();  // stop the workers before passing it on
        }
        Lock.lock();
        ++NextToReport;
        if (!Continue) StopAt = std::min(StopAt, NextToReport);
        Changed.notify_all();
      }
    }  // the workers are joined here
    if (ReportFailure) std::rethrow_exception(ReportFailure);
  }

 private:
  // No more threads than trials; when the system refuses one, the study goes
  // on with those started (the others' trials are taken by them).
  void StartWorkers(std::vector<std::jthread>& Workers) {
    const std::int64_t Wanted = std::min<std::int64_t>(std::max(Settings.Threads, 1), StopAt);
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
    TFormControls Form = FreshControls(Settings);
    for (;;) {
      std::int64_t Trial;
      {
        std::unique_lock Lock(Mutex);
        Changed.wait(Lock, [&] { return NextToRun >= StopAt || NextToRun < NextToReport + LookAhead; });
        if (Settings.StopRequested != nullptr && Settings.StopRequested->load() && NextToRun < StopAt) {
          StopAt = NextToRun;  // the reporter may be waiting for exactly this
          Changed.notify_all();
        }
        if (NextToRun >= StopAt) return;
        Trial = NextToRun++;
      }
      TOutcome Outcome = RunOne(Settings, Form, Trial, Seeds.TextFor(Trial));
      std::lock_guard Lock(Mutex);
      // No trial after a failing one is run or reported.
      if (Outcome.Error) StopAt = std::min(StopAt, Trial + 1);
      Ready.emplace(Trial, std::move(Outcome));
      Changed.notify_all();
    }
  }

  const TStudySettings& Settings;
  const TSeedPlan Seeds;
  std::mutex Mutex;
  std::condition_variable Changed;
  std::map<std::int64_t, TOutcome> Ready;
  std::int64_t NextToRun = 0;
  std::int64_t NextToReport = 0;
  std::int64_t StopAt;
  const std::int64_t LookAhead;
};

// The chart's baseline row keeps the black of every bar drawn on it.
void MarkBaseRow(std::bitset<DirectionSlots>& Marked, const TTrialState& State) {
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
    if (Round64(State.SafeDist[Direction]) >= 1) Marked.set(Direction);
}

// Runs the last trial (and the one before it, whose listing a failure leaves)
// again on fresh controls: the same seeds give the same pictures and texts.
TFormControls RebuildFinalControls(const TStudySettings& Settings, const std::vector<std::string>& LastSeedTexts,
                                   const std::bitset<DirectionSlots>& BaseRow) {
  TFormControls Form = FreshControls(Settings);
  for (const std::string& SeedText : LastSeedTexts) {
    Form.Edit1_random = SeedText;
    try {
      Cmd_startClick(Form);
    } catch (const std::exception&) {
      break;
    }
  }
  if (Form.Chart)
    for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
      if (BaseRow.test(Direction)) Form.Chart->SetPixel(Direction, ChartBase, clBlack);
  Form.Edit1_random = Settings.SeedText;
  return Form;
}

}  // namespace

TStudyResult RunStudy(const TStudySettings& Settings, TStudyObserver& Observer) {
  TStudyResult Result;
  Result.TrialCount = StrToInt(Settings.TrialsText);
  Observer.StudyStarted(Result.TrialCount);
  // The seeds to replay: the last trial, and after a failure the one before it.
  std::vector<std::string> LastSeedTexts;
  std::bitset<DirectionSlots> BaseRow;

  TOrderedRun Run(Settings, std::max<std::int64_t>(Result.TrialCount, 0));
  Run.Run([&](const TOutcome& Outcome) {
    if (Outcome.Error) {
      LastSeedTexts.push_back(Outcome.SeedText);
      Result.Error = Outcome.Error;
      return false;
    }
    LastSeedTexts = {Outcome.SeedText};
    if (Settings.KeepFinalControls) MarkBaseRow(BaseRow, *Outcome.Record.State);
    Observer.TrialDone(Outcome.Record);
    ++Result.Completed;
    return true;
  });

  if (Settings.KeepFinalControls) Result.Final = RebuildFinalControls(Settings, LastSeedTexts, BaseRow);
  return Result;
}

}  // namespace talvenor
