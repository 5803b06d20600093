/*
 * Runs whole studies through RunStudy and checks what observers get: trials in order, the same
 * rows whatever the thread count, and a clean end on an error or a stop request. A failing trial
 * is reported in the result's Error, while a bad trial count or an observer's exception leaves
 * RunStudy as an exception. The observers collect into plain members without locks, so they rely
 * on TrialDone being called for one trial at a time. Stepped supplies the settings that most tests
 * then adjust.
 */
#include "trial/study.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "trial/trial_errors.h"

namespace talvenor {
namespace {

class TRecordAll final : public TStudyObserver {
 public:
  void StudyStarted(std::int64_t TrialCount) override { Count = TrialCount; }
  void TrialDone(const TTrialRecord& Record) override {
    Trials.push_back(Record.Trial);
    Seeds.push_back(Record.Seed);
    Rows.push_back(Record.Row);
  }
  // Starts at -1, which no study reports, so a missing StudyStarted call would show.
  std::int64_t Count = -1;
  std::vector<std::int64_t> Trials;
  std::vector<std::uint32_t> Seeds;
  std::vector<std::string> Rows;
};

TStudySettings Stepped(int Threads) {
  TStudySettings Settings;
  // Trial 0 gets 4294967294 and trial 1 gets 1, because 4294967294 + 3 is 2^32 + 1.
  Settings.SeedText = "-2";  // the step wraps round modulo 2^32
  Settings.SeedStep = 3;
  Settings.TrialsText = "25";
  Settings.ObjectsText = "60";
  Settings.RadiusText = "4";
  Settings.Threads = Threads;
  return Settings;
}

TEST(Study, ReportsTrialsInOrderWithSteppedSeedsWhateverTheThreads) {
  TRecordAll One, Many;
  const TStudyResult Result = RunStudy(Stepped(1), One);
  RunStudy(Stepped(6), Many);
  EXPECT_EQ(Result.TrialCount, 25);
  EXPECT_EQ(Result.Completed, 25);
  EXPECT_FALSE(Result.Error);
  EXPECT_EQ(One.Count, 25);
  for (std::int64_t K = 0; K < 25; ++K) {
    EXPECT_EQ(One.Trials[K], K);
    // Computed in 64 bits and then narrowed, which reduces it modulo 2^32 as the seeds are.
    EXPECT_EQ(One.Seeds[K], static_cast<std::uint32_t>(-2 + 3 * K));
  }
  EXPECT_EQ(Many.Rows, One.Rows);
  EXPECT_EQ(Many.Seeds, One.Seeds);
}

TEST(Study, AFailingTrialEndsItAfterEveryEarlierOne) {
  TStudySettings Settings = Stepped(4);
  Settings.SeedText = "abc";
  TRecordAll Seen;
  const TStudyResult Result = RunStudy(Settings, Seen);
  EXPECT_EQ(Result.Completed, 0);
  EXPECT_EQ(Result.Error, "'abc' is not a valid integer value");
  // A bad seed text came back as a failed trial; a bad trial count throws from RunStudy instead,
  // with no result to inspect.
  Settings.TrialsText = "x";
  EXPECT_THROW(RunStudy(Settings, Seen), EConvertError);
}

TEST(Study, KeepsTheControlsAsTheLastTrialLeftThem) {
  TStudySettings Settings = Stepped(3);
  Settings.KeepFinalControls = true;
  TRecordAll Seen;
  const TStudyResult Result = RunStudy(Settings, Seen);
  ASSERT_TRUE(Result.Final);
  EXPECT_EQ(Result.Final->Memo5.size(), 361U);
  // One row, although 25 trials ran: the controls hold what the last trial wrote, not a sum over
  // the study.
  ASSERT_EQ(Result.Final->Memo3.size(), 1U);
  EXPECT_EQ(Result.Final->Memo3[0], Seen.Rows.back());
}

// Each per-trial output sees the finished trial on a worker; its lines come
// back with the trial's record, in the order of the outputs, whatever the threads.
TEST(Study, ComputesEachTrialsOutputsAndKeepsTheRandomSourceAfterPlacement) {
  class TSeedAndNextDraw final : public TTrialOutput {
   public:
    std::string Header() const override { return "seed\tnext"; }
    std::string TrialLines(const TTrialRecord& Record) const override {
      // Drawn from a copy, since NextReal advances the state and the record is const.
      TRandomSource Random = Record.RandomAfterTrial;
      return std::to_string(Record.Seed) + '\t' + std::to_string(static_cast<double>(Random.NextReal())) + '\n';
    }
  };
  class TOutputs final : public TStudyObserver {
   public:
    void TrialDone(const TTrialRecord& Record) override { Lines.push_back(Record.OutputLines); }
    std::vector<std::vector<std::string>> Lines;
  };
  auto Output = std::make_shared<TSeedAndNextDraw>();
  TOutputs One, Many;
  for (auto [Threads, Observer] : {std::pair{1, &One}, std::pair{5, &Many}}) {
    TStudySettings Settings = Stepped(Threads);
    // The same object is listed twice, so the record must hold one text for each entry of the
    // list.
    Settings.TrialOutputs = {Output, Output};
    RunStudy(Settings, *Observer);
  }
  ASSERT_EQ(One.Lines.size(), 25U);
  EXPECT_EQ(Many.Lines, One.Lines);
  // Trial 0 is seeded with -2 and draws 2 * 60 + 2 reals before the sweep; the
  // next draw is the 123rd from that seed.
  TRandomSource Expected;
  Expected.Seed(static_cast<std::uint32_t>(-2));
  for (int Draw = 0; Draw < 2 * 60 + 2; ++Draw) Expected.NextReal();
  const std::string Line = std::to_string(static_cast<std::uint32_t>(-2)) + '\t' +
                           std::to_string(static_cast<double>(Expected.NextReal())) + '\n';
  EXPECT_EQ(One.Lines[0], (std::vector<std::string>{Line, Line}));
}

// An observer that fails ends the study cleanly, however many threads run ahead.
TEST(Study, AnObserverErrorStopsTheWorkersAndPassesOn) {
  class TFailing final : public TStudyObserver {
   public:
    void TrialDone(const TTrialRecord& Record) override {
      if (Record.Trial == 3) throw std::runtime_error("disk full");
      // Not reached for trial 3, which throws first. The final count of 3 therefore stands for
      // trials 0 to 2 and shows that nothing was reported after the failure.
      ++Seen;
    }
    int Seen = 0;
  } Failing;
  TStudySettings Settings;
  Settings.SeedText = "5";
  Settings.SeedStep = 1;
  Settings.TrialsText = "200";
  Settings.Threads = 4;
  EXPECT_THROW(RunStudy(Settings, Failing), std::runtime_error);
  EXPECT_EQ(Failing.Seen, 3);
}

// The threads of this process, as the kernel counts them.
std::size_t ThreadCount() {
  std::size_t Count = 0;
  // Linux lists each thread of the process as one entry of this directory.
  for ([[maybe_unused]] const auto& Task : std::filesystem::directory_iterator("/proc/self/task")) ++Count;
  return Count;
}

TEST(Study, StartsNoMoreThreadsThanTrials) {
  class TCountThreads final : public TStudyObserver {
   public:
    void TrialDone(const TTrialRecord&) override { Most = std::max(Most, ThreadCount()); }
    std::size_t Most = 0;
  } Observer;
  TStudySettings Settings = Stepped(64);
  Settings.TrialsText = "2";
  // Taken before the study, so that threads already running are not charged to it. Of the 64
  // threads asked for, at most two may then be added, one for each trial.
  const std::size_t Before = ThreadCount();
  EXPECT_EQ(RunStudy(Settings, Observer).Completed, 2);
  EXPECT_LE(Observer.Most, Before + 2);
}

TEST(Study, AStopRequestStartsNoFurtherTrialAndReportsThoseStartedInOrder) {
  // Atomic because the observer sets it while the study's threads may be reading it.
  std::atomic<bool> Stop{false};
  class TStopAtTen final : public TStudyObserver {
   public:
    explicit TStopAtTen(std::atomic<bool>& Stop) : Stop(Stop) {}
    void TrialDone(const TTrialRecord& Record) override {
      Trials.push_back(Record.Trial);
      if (Record.Trial == 10) Stop = true;  // as a signal handler would, between two trials
    }
    std::atomic<bool>& Stop;
    std::vector<std::int64_t> Trials;
  } Observer(Stop);
  TStudySettings Settings = Stepped(4);
  // Far more trials than the look-ahead can cover, so the upper bound below fails if the stop
  // request is ignored.
  Settings.TrialsText = "100000";
  Settings.StopRequested = &Stop;
  const TStudyResult Result = RunStudy(Settings, Observer);
  EXPECT_FALSE(Result.Error);
  // Trials 0 to 10 were reported by the time the flag was set, which makes eleven.
  ASSERT_GE(Result.Completed, 11);
  // Only trials already started finish: at most the look-ahead of four per thread.
  EXPECT_LE(Result.Completed, 11 + 4 * 4);
  ASSERT_EQ(Observer.Trials.size(), static_cast<std::size_t>(Result.Completed));
  // The numbers run from 0 without a gap, so no started trial was dropped on the way out.
  for (std::size_t K = 0; K < Observer.Trials.size(); ++K) EXPECT_EQ(Observer.Trials[K], static_cast<std::int64_t>(K));
}

}  // namespace
}  // namespace talvenor
