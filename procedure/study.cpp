#include "procedure/study.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "procedure/reports.h"
#include "procedure/trial_procedure.h"
#include "trial/number_text.h"
#include "trial/sweep.h"
#include "trial/trial_errors.h"

namespace talvenor {
namespace {

// The memory the trials between the one being reported and the last one
// started may hold, whatever the thread count: their states, rows and lines,
// and the working memory of those running.
constexpr std::size_t InFlightBudget = std::size_t{64} << 20;
// Per object of a trial: its state's vectors (position, flag, two signature
// characters), and the sweep's working vectors while it runs (keys, distances,
// ranks, buckets: about 64 bytes measured at a million objects).
constexpr std::size_t StateBytesPerObject = sizeof(TDataPoint) + sizeof(std::int32_t) + 2;
constexpr std::size_t WorkingBytesPerObject = 64;
// The sweep's buffers stay with a thread for its next trial up to this many
// objects (about 6 MB of them).
constexpr int MostObjectsKeptHot = 100000;
// What a record holds beside its state: a row of 361 numbers, or one trial's
// lines of one of its files.
constexpr std::size_t LinesBytesPerTrial = 4096;
// Blocks of trials in flight per thread: the one it runs and those waiting to
// be reported. The trials are reported in order, so every block after one a
// thread is still running (a thread the system set aside for a while, say)
// waits: at 2 a thread, in a study of 200 objects on 15 threads of a busy
// machine, the others filled the ring and waited for room about every second
// block (a trace of its waits).
constexpr std::int64_t BlocksPerThread = 4;
// A worker takes its trials in blocks, so that handing them over costs next to
// nothing beside the trials: at most this many (each holds a state of about
// 100 kB until reported), and at least so many blocks per thread that the
// threads end together: the last block a thread takes may end up to a block
// after the others, here a thirty-second of a thread's share (at 8 blocks a
// thread, 1500 trials on 15 threads ran in blocks of 8, each 8 % of a share).
constexpr std::int64_t MostTrialsPerBlock = 8;
constexpr std::int64_t LeastBlocksPerThread = 32;
// What one thread writes often and others read sits on a cache line of its
// own, so that the writes do not slow every reader of its neighbours.
constexpr std::size_t CacheLine = 64;
// glibc gives the top of a thread's heap back to the system as soon as more
// than 128 kB of it is free, which it is after every trial: the sweep's
// working vectors (trial/, allocated per trial) are freed there, and each
// giving back is a madvise that interrupts every processor running the study,
// and faults the pages in again in the next trial. Keeping up to this much
// free at the top of each heap ends that; blocks as large go to the system
// directly, as they do anyway once glibc has seen one freed.
constexpr int KeptFreeHeapBytes = 8 << 20;

void KeepWorkingMemoryAcrossTrials() {
#ifdef __GLIBC__
  static std::once_flag Once;
  std::call_once(Once, [] {
    mallopt(M_MMAP_THRESHOLD, KeptFreeHeapBytes);
    mallopt(M_TRIM_THRESHOLD, KeptFreeHeapBytes);
  });
#endif
}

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
  /// The state Record.State shows, kept for the next trial computed here
  /// unless an observer still holds it.
  std::shared_ptr<TTrialState> Storage;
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

// A zeroed state for the trial about to run in Outcome: the one it held, when
// no observer kept it, so that a study allocates and clears its states once.
TTrialState& FreshState(TOutcome& Outcome) {
  Outcome.Record.State.reset();
  if (Outcome.Storage && Outcome.Storage.use_count() == 1) {
    // The last other holder let it go on another thread: what it read there
    // happens before the state is written here.
    std::atomic_thread_fence(std::memory_order_acquire);
    Outcome.Storage->Reset();
  } else {
    Outcome.Storage = std::make_shared<TTrialState>();
  }
  Outcome.Record.State = Outcome.Storage;
  return *Outcome.Storage;
}

// A worker's trials: computed without pixels, or drawn on its own controls.
class TTrialRunner {
 public:
  explicit TTrialRunner(const TStudySettings& Settings) : Settings(Settings) {
    if (Settings.DrawEveryTrial) Form.emplace(FreshControls(Settings));
  }

  /// Runs the trial into Outcome, reusing what it holds from an earlier trial.
  void Run(std::int64_t Trial, const std::string& SeedText, TOutcome& Outcome) {
    TTrialRecord& Record = Outcome.Record;
    Record.Trial = Trial;
    Record.Seed = 0;
    Record.RandomAfterTrial = TRandomSource();
    Record.OutputLines.clear();
    Outcome.Error.reset();
    Outcome.OutOfMemory = false;
    Outcome.Stage = TTrialStage::Started;
    try {
      if (Form) {
        Draw(Outcome, SeedText);
      } else {
        Compute(Outcome, SeedText);
      }
      Record.Seed = static_cast<std::uint32_t>(StrToInt(SeedText));
      for (const TTrialCheck& Check : Settings.TrialChecks) Check(*Record.State);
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
      if (Form) Failed(Outcome, SeedText);
    }
  }

 private:
  TTrialInputs Inputs(const std::string& SeedText) const {
    return {SeedText, Settings.RadiusText, Settings.ObjectsText, Settings.SweepKind, Settings.ObjectPlacer,
            Settings.NearestCount};
  }

  void Compute(TOutcome& Outcome, const std::string& SeedText) {
    TTrialInputs Texts = Inputs(SeedText);
    TTrialState& State = FreshState(Outcome);
    ComputeTrial(Texts, Outcome.Record.RandomAfterTrial, State, Outcome.Stage, &Workspace);
    // Buffers for a trial of very many objects would stay with every thread
    // that ever ran one, while the memory bound lets only a few run at once.
    if (State.UsedObjects() > MostObjectsKeptHot) Workspace = TSweepWorkspace();
    Outcome.Record.Row = ResultRow(State);
  }

  void Draw(TOutcome& Outcome, const std::string& SeedText) {
    Form->Edit1_random = SeedText;
    Outcome.Record.State = RunTrial(*Form);
    Outcome.Record.Row = std::move(Form->Memo3.back());
    Form->Memo3.clear();
    Outcome.Record.RandomAfterTrial = Form->RandomState;
  }

  void Failed(TOutcome& Outcome, const std::string& SeedText) {
    try {
      Compute(Outcome, SeedText);
    } catch (const std::exception&) {
    }
  }

  const TStudySettings& Settings;
  std::optional<TFormControls> Form;
  TSweepWorkspace Workspace;  // the sweep's buffers, kept hot for this thread's next trial
};

// A counter that threads wait on to change: whoever changes what they wait
// for bumps it afterwards, so a waiter that looked before the change is woken.
// Only whether it changed matters, so 32 bits, which the system's futex waits
// on directly, are enough: it never wraps round to the same value between a
// look and a wait.
class TEventCount {
 public:
  std::uint32_t Seen() const { return Count.load(std::memory_order_acquire); }
  void WaitPast(std::uint32_t Seen) const { Count.wait(Seen, std::memory_order_acquire); }
  void Bump() {
    Count.fetch_add(1, std::memory_order_acq_rel);
    Count.notify_all();  // no system call while no one waits
  }

 private:
  std::atomic<std::uint32_t> Count{0};
};

// The trials of one block as its worker left them, until they are reported.
// A slot serves one block at a time: a worker takes it (Taken) once the block
// it held is reported, Holds hands it to the reporter. Each worker takes its
// own slots first, so that the trials' states and buffers it reuses are still
// in its core's caches, and were allocated from its own heap: a slot passed
// round the threads made every trial fetch its state from another core, and
// free another thread's strings.
struct alignas(CacheLine) TBlockSlot {
  std::vector<TOutcome> Outcomes;  ///< the first Ran are the block's trials, in order
  std::size_t Ran = 0;
  std::atomic<std::int64_t> Taken{-1};  ///< the block run, or to be run, in it
  std::atomic<std::int64_t> Holds{-1};  ///< the block whose trials have all run
};

// The objects a state holds room for: a points file may place more than MaxObjects.
std::size_t ObjectsPerTrial(const TStudySettings& Settings) {
  if (!Settings.ObjectPlacer) return MaxObjects;
  try {
    return std::max<std::size_t>(MaxObjects, static_cast<std::size_t>(std::max(0, Settings.ObjectPlacer->ObjectCount(MaxObjects))));
  } catch (const std::exception&) {
    return MaxObjects;  // the trials will fail on it
  }
}

// How a study's trials are cut into blocks, and how many blocks may be in
// flight, from the memory a reported trial holds until it is reported.
struct TBlockPlan {
  std::int64_t TrialsPerBlock = 1;
  std::int64_t Slots = 1;
};

TBlockPlan PlanBlocks(const TStudySettings& Settings, std::int64_t Trials, std::int64_t Threads) {
  const std::size_t HeldPerTrial =
      ObjectsPerTrial(Settings) * StateBytesPerObject + LinesBytesPerTrial * (1 + Settings.TrialOutputs.size());
  const std::size_t WorkingPerTrial = ObjectsPerTrial(Settings) * WorkingBytesPerObject;
  // Only the trials running hold working memory, one a thread at the most.
  const auto Running = static_cast<std::size_t>(Threads);
  const std::size_t InFlightTrials = InFlightBudget >= Running * (HeldPerTrial + WorkingPerTrial)
                                         ? (InFlightBudget - Running * WorkingPerTrial) / HeldPerTrial
                                         : InFlightBudget / (HeldPerTrial + WorkingPerTrial);
  const auto InFlight = std::max<std::int64_t>(1, static_cast<std::int64_t>(InFlightTrials));
  TBlockPlan Plan;
  Plan.TrialsPerBlock = std::clamp<std::int64_t>(
      std::min(InFlight / (BlocksPerThread * Threads), Trials / (LeastBlocksPerThread * Threads)), 1, MostTrialsPerBlock);
  Plan.Slots = std::clamp<std::int64_t>(InFlight / Plan.TrialsPerBlock, 1, BlocksPerThread * Threads);
  return Plan;
}

// Trials run on worker threads in blocks; the calling thread reports them in
// order. No lock is taken: a worker claims a block from a counter, waits for
// its slot only when the reporter is a whole ring of blocks behind, runs the
// block into the slot and publishes it.
class TOrderedRun {
 public:
  TOrderedRun(const TStudySettings& Settings, const TTrialRange& Trials)
      : Settings(Settings),
        Seeds(Settings),
        Trials(Trials),
        Threads(std::min<std::int64_t>(std::max(Settings.Threads, 1), Trials.End - Trials.First)),
        Plan(PlanBlocks(Settings, Trials.End - Trials.First, std::max<std::int64_t>(Threads, 1))),
        Slots(static_cast<std::size_t>(Plan.Slots)),
        StopAt(Trials.End) {
    for (TBlockSlot& Slot : Slots) Slot.Outcomes.resize(static_cast<std::size_t>(Plan.TrialsPerBlock));
  }

  /// The study's first trial, run already: reported as if run in the study.
  void StartWith(TOutcome&& Outcome) { FirstRun = std::move(Outcome); }

  template <typename TReport>
  void Run(TReport&& Report) {
    std::exception_ptr ReportFailure;
    {
      std::vector<std::jthread> Workers;
      StartWorkers(Workers);
      for (std::int64_t Block = 0;; ++Block) {
        TBlockSlot* Slot = WaitForBlock(Block);
        if (Slot == nullptr) break;
        bool Continue = true;
        for (std::size_t K = 0; K < Slot->Ran && Continue; ++K) {
          TOutcome& Outcome = Slot->Outcomes[K];
          // Run before a later trial stopped the study: not reported.
          if (Outcome.Record.Trial >= StopAt.load(std::memory_order_acquire)) {
            Continue = false;
            break;
          }
          try {
            Continue = Report(Outcome);
          } catch (...) {
            ReportFailure = std::current_exception();  // stop the workers before passing it on
            Continue = false;
          }
        }
        const bool Whole = Slot->Ran == static_cast<std::size_t>(BlockEnd(Block) - BlockFirst(Block));
        ReportedBlocks.store(Block + 1, std::memory_order_release);
        RoomMade.Bump();
        if (!Continue || !Whole) break;
      }
      LowerStopAt(Trials.First);  // whatever still runs is not reported: every worker ends
    }  // the workers are joined here
    if (ReportFailure) std::rethrow_exception(ReportFailure);
  }

 private:
  std::int64_t BlockFirst(std::int64_t Block) const { return Trials.First + Block * Plan.TrialsPerBlock; }
  std::int64_t BlockEnd(std::int64_t Block) const { return std::min(Trials.End, BlockFirst(Block + 1)); }

  // A slot whose block is reported, the worker's own first: one is free, as at
  // most Slots blocks from the first unreported one on may hold slots, and
  // this block is one of them. (Another worker may take the one seen free
  // first; then another is.)
  TBlockSlot& TakeSlot(std::int64_t Block, std::size_t Worker) {
    const std::size_t Count = Slots.size(), Own = Worker * Count / static_cast<std::size_t>(Threads);
    for (;;) {
      for (std::size_t K = 0; K < Count; ++K) {
        TBlockSlot& Slot = Slots[(Own + K) % Count];
        std::int64_t Was = Slot.Taken.load(std::memory_order_acquire);
        if (Was < ReportedBlocks.load(std::memory_order_acquire) &&
            Slot.Taken.compare_exchange_strong(Was, Block, std::memory_order_acq_rel))
          return Slot;
      }
    }
  }

  // No more threads than trials; when the system refuses one, the study goes
  // on with those started (the others' trials are taken by them).
  void StartWorkers(std::vector<std::jthread>& Workers) {
    for (std::int64_t I = 0; I < Threads; ++I) {
      try {
        Workers.emplace_back([this, I] { Work(static_cast<std::size_t>(I)); });
      } catch (const std::system_error& Error) {
        if (Workers.empty()) throw EThreadStart(Error.code().message());
        break;
      }
    }
  }

  // No trial from Trial on starts, or is reported; everyone waiting looks again.
  void LowerStopAt(std::int64_t Trial) {
    std::int64_t Current = StopAt.load(std::memory_order_relaxed);
    while (Trial < Current && !StopAt.compare_exchange_weak(Current, Trial, std::memory_order_acq_rel)) {
    }
    Published.Bump();
    RoomMade.Bump();
  }

  // The block's slot once all its trials have run; none when the study stops before it.
  TBlockSlot* WaitForBlock(std::int64_t Block) {
    for (;;) {
      const std::uint32_t Seen = Published.Seen();
      if (BlockFirst(Block) >= StopAt.load(std::memory_order_acquire)) return nullptr;
      for (TBlockSlot& Slot : Slots)
        if (Slot.Holds.load(std::memory_order_acquire) == Block) return &Slot;
      Published.WaitPast(Seen);
    }
  }

  // False when the study stops before the block's slot is free.
  bool WaitForRoom(std::int64_t Block) {
    for (;;) {
      const std::uint32_t Seen = RoomMade.Seen();
      if (BlockFirst(Block) >= StopAt.load(std::memory_order_acquire)) return false;
      if (Block < ReportedBlocks.load(std::memory_order_acquire) + Plan.Slots) return true;
      RoomMade.WaitPast(Seen);
    }
  }

  void Work(std::size_t Worker) {
    TTrialRunner Runner(Settings);
    for (;;) {
      const std::int64_t Block = NextBlock.fetch_add(1, std::memory_order_relaxed);
      if (!WaitForRoom(Block)) return;
      TBlockSlot& Slot = TakeSlot(Block, Worker);
      RunBlock(Runner, Block, Slot);
      Slot.Holds.store(Block, std::memory_order_release);
      Published.Bump();
    }
  }

  // The block's trials up to the first that fails, or that a stop leaves unstarted.
  void RunBlock(TTrialRunner& Runner, std::int64_t Block, TBlockSlot& Slot) {
    Slot.Ran = 0;
    for (std::int64_t Trial = BlockFirst(Block); Trial < BlockEnd(Block); ++Trial) {
      if (Settings.StopRequested != nullptr && Settings.StopRequested->load(std::memory_order_relaxed)) LowerStopAt(Trial);
      if (Trial >= StopAt.load(std::memory_order_relaxed)) return;
      TOutcome& Outcome = Slot.Outcomes[Slot.Ran++];
      // Only the one worker that claims the first block reads FirstRun.
      if (Trial == Trials.First && FirstRun) {
        Outcome = std::move(*FirstRun);
        FirstRun.reset();
      } else {
        Runner.Run(Trial, Seeds.TextFor(Trial), Outcome);
      }
      // No trial after a failing one is run or reported.
      if (Outcome.Error || Outcome.OutOfMemory) {
        LowerStopAt(Trial + 1);
        return;
      }
    }
  }

  const TStudySettings& Settings;
  const TSeedPlan Seeds;
  const TTrialRange Trials;
  const std::int64_t Threads;
  const TBlockPlan Plan;
  std::vector<TBlockSlot> Slots;
  std::optional<TOutcome> FirstRun;  // set before the workers start
  alignas(CacheLine) std::atomic<std::int64_t> NextBlock{0};
  alignas(CacheLine) std::atomic<std::int64_t> ReportedBlocks{0};
  alignas(CacheLine) std::atomic<std::int64_t> StopAt;  // read before every trial
  alignas(CacheLine) TEventCount Published;  // a block published, or the stop moved: the reporter looks again
  alignas(CacheLine) TEventCount RoomMade;   // a block reported, or the stop moved: waiting workers look again
};

}  // namespace

TTrialRange ShardTrials(std::int64_t TrialCount, const TStudyShard& Shard) {
  const std::int64_t Size = TrialCount / Shard.Count, Extra = TrialCount % Shard.Count;
  const std::int64_t First = Shard.Index * Size + std::min(Shard.Index, Extra);
  return {First, First + Size + (Shard.Index < Extra ? 1 : 0)};
}

struct TFirstTrial::TRan {
  const TStudySettings* Settings;  ///< what it was run with
  TOutcome Outcome;
};

TFirstTrial::TFirstTrial(const TStudySettings& Settings) {
  const TTrialRange Trials = ShardTrials(std::max<std::int64_t>(StrToInt(Settings.TrialsText), 0), Settings.Shard);
  if (Trials.First >= Trials.End) return;
  Ran = std::make_unique<TRan>(TRan{&Settings, {}});
  TTrialRunner(Settings).Run(Trials.First, TSeedPlan(Settings).TextFor(Trials.First), Ran->Outcome);
  if (Ran->Outcome.OutOfMemory) throw EStudyOutOfMemory(0);
  TrialError = Ran->Outcome.Error;
}

TFirstTrial::~TFirstTrial() = default;

TStudyResult RunStudy(const TStudySettings& Settings, TStudyObserver& Observer, TFirstTrial* First) {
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
  KeepWorkingMemoryAcrossTrials();
  TOrderedRun Run(Settings, Result.Trials);
  // A drawn trial also leaves its worker's controls as the next trial starts
  // from them: drawn studies run their first trial again.
  if (First && First->Ran && First->Ran->Settings == &Settings && !Settings.DrawEveryTrial)
    Run.StartWith(std::move(First->Ran->Outcome));
  if (First) First->Ran.reset();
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
