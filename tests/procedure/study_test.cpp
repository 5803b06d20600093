#include "procedure/study.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "trial/trial_errors.h"
#include "procedure/reports.h"
#include "procedure/trial_procedure.h"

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
  std::int64_t Count = -1;
  std::vector<std::int64_t> Trials;
  std::vector<std::uint32_t> Seeds;
  std::vector<std::string> Rows;
};

TStudySettings Stepped(int Threads) {
  TStudySettings Settings;
  Settings.SeedText = "-2";  // the step wraps round modulo 2^32
  Settings.SeedStep = 3;
  Settings.TrialsText = "25";
  Settings.ObjectsText = "60";
  Settings.RadiusText = "4";
  Settings.Threads = Threads;
  return Settings;
}

// Crowded enough that many directions end within half a unit, so the bars on
// the chart's baseline row differ from trial to trial.
TStudySettings Dense(int Threads) {
  TStudySettings Settings = Stepped(Threads);
  Settings.ObjectsText = "1500";
  Settings.RadiusText = "6";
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
  ASSERT_EQ(Result.Final->Memo3.size(), 1U);
  EXPECT_EQ(Result.Final->Memo3[0], Seen.Rows.back());
}

// The controls a study leaves are those of a window batch of the same trials:
// the batch's seeds are set trial by trial between its trials, as the study steps them.
struct TWindowBatch {
  TFormControls Form;
  std::optional<std::string> Error;
};

TWindowBatch RunWindowBatch(const TStudySettings& Settings, int Trials) {
  TWindowBatch Batch;
  TFormControls& Form = Batch.Form;
  Form.Edit_radius = Settings.RadiusText;
  Form.Edit_queries = Settings.ObjectsText;
  FormCreate(Form);
  const auto SeedOf = [&](int Trial) {
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(std::stoll(Settings.SeedText)) +
                                                    static_cast<std::uint32_t>(Trial) * Settings.SeedStep));
  };
  Form.Edit1_random = SeedOf(0);
  Form.Edit_numtrials = std::to_string(Trials);
  try {
    Button1Click(Form, [&](int Done, int) {
      Form.Edit1_random = SeedOf(Done);
      return true;
    });
  } catch (const std::exception& Error) {
    Batch.Error = Error.what();
  }
  return Batch;
}

void ExpectSameControls(const TFormControls& Study, const TFormControls& Window, const std::string& Case) {
  EXPECT_EQ(Study.Map.Bitmap(), Window.Map.Bitmap()) << Case;
  EXPECT_EQ(Study.Map.Pen.Color, Window.Map.Pen.Color) << Case;
  EXPECT_EQ(Study.Map.Pen.Width, Window.Map.Pen.Width) << Case;
  ASSERT_EQ(Study.Chart.has_value(), Window.Chart.has_value()) << Case;
  if (Study.Chart) {
    EXPECT_EQ(Study.Chart->Bitmap(), Window.Chart->Bitmap()) << Case;
  }
  EXPECT_EQ(Study.Memo5, Window.Memo5) << Case;
  EXPECT_EQ(Study.Memo1, Window.Memo1) << Case;
  EXPECT_EQ(Study.RandomState.State(), Window.RandomState.State()) << Case;
  ASSERT_FALSE(Study.Memo3.size() > 1) << Case;
  if (!Study.Memo3.empty()) {
    EXPECT_EQ(Study.Memo3.back(), Window.Memo3.back()) << Case;
  }
}

TEST(Study, LeavesTheControlsOfAWindowBatchWhateverTheThreadsAndTrials) {
  for (int Trials : {1, 2, 30})
    for (int Threads : {1, 2, 8}) {
      TStudySettings Settings = Dense(Threads);
      Settings.TrialsText = std::to_string(Trials);
      Settings.KeepFinalControls = true;
      TRecordAll Seen;
      const TStudyResult Result = RunStudy(Settings, Seen);
      const TWindowBatch Window = RunWindowBatch(Settings, Trials);
      const std::string Case = std::to_string(Trials) + " trials on " + std::to_string(Threads) + " threads";
      ASSERT_TRUE(Result.Final) << Case;
      ASSERT_FALSE(Window.Error) << Case;
      ExpectSameControls(*Result.Final, Window.Form, Case);
      ASSERT_EQ(Seen.Rows, Window.Form.Memo3) << Case;
    }
}

// The chart's baseline row holds the bars of every trial, not only the last's.
TEST(Study, TheChartsBaselineKeepsEveryTrialsBars) {
  TStudySettings Settings = Dense(4);
  Settings.TrialsText = "30";
  Settings.KeepFinalControls = true;
  TRecordAll Seen;
  const TStudyResult Result = RunStudy(Settings, Seen);
  TFormControls Alone;
  PresentTrial(Alone, *Result.Final->LastTrial, TTrialStage::Swept);
  int Extra = 0;
  for (int Column = 0; Column <= DirectionCountValue; ++Column)
    Extra += Result.Final->Chart->Pixel(Column, ChartBase) != Alone.Chart->Pixel(Column, ChartBase);
  EXPECT_GT(Extra, 0) << "earlier trials left bars the last one has not";
  EXPECT_EQ(Result.Final->Map.Bitmap(), Alone.Map.Bitmap());
}

// A trial that fails leaves the controls as the window's failing trial does,
// whether it fails while drawing (objects, or the query alone) or reading.
TEST(Study, AFailingTrialLeavesTheControlsOfTheWindowsFailingTrial) {
  const std::vector<std::pair<const char*, const char*>> Cases = {
      {"2e18", "60"}, {"2e18", "0"}, {"ten", "60"}, {"4", "many"}};
  for (const auto& [Radius, Objects] : Cases)
    for (int Threads : {1, 3}) {
      TStudySettings Settings = Stepped(Threads);
      Settings.RadiusText = Radius;
      Settings.ObjectsText = Objects;
      Settings.KeepFinalControls = true;
      TRecordAll Seen;
      const TStudyResult Result = RunStudy(Settings, Seen);
      const TWindowBatch Window = RunWindowBatch(Settings, 25);
      const std::string Case = std::string(Radius) + " with " + Objects + " objects";
      EXPECT_EQ(Result.Completed, 0) << Case;
      ASSERT_TRUE(Window.Error) << Case;
      EXPECT_EQ(Result.Error, Window.Error) << Case;
      ExpectSameControls(*Result.Final, Window.Form, Case);
    }
}

// Drawing every trial as the window does changes nothing a study reports.
TEST(Study, DrawingEveryTrialGivesTheSameRecords) {
  class TKeep final : public TStudyObserver {
   public:
    void TrialDone(const TTrialRecord& Record) override {
      Rows.push_back(Record.Row);
      Randoms.push_back(Record.RandomAfterTrial.State());
      Queries.push_back(Record.State->QueryX);
    }
    std::vector<std::string> Rows;
    std::vector<std::uint32_t> Randoms;
    std::vector<double> Queries;
  } Headless, Drawn;
  TStudySettings Settings = Stepped(3);
  Settings.KeepFinalControls = true;
  const TStudyResult A = RunStudy(Settings, Headless);
  Settings.DrawEveryTrial = true;
  const TStudyResult B = RunStudy(Settings, Drawn);
  EXPECT_EQ(Headless.Rows, Drawn.Rows);
  EXPECT_EQ(Headless.Randoms, Drawn.Randoms);
  EXPECT_EQ(Headless.Queries, Drawn.Queries);
  ExpectSameControls(*A.Final, *B.Final, "drawn");
}

TEST(Study, ShardsArePartsOfTheWholeStudyWithItsSeedsAndTrialNumbers) {
  // Contiguous parts whose sizes differ by at most one, larger ones first.
  const std::vector<std::tuple<std::int64_t, std::int64_t, std::vector<std::int64_t>>> Cases = {
      {10, 4, {0, 3, 6, 8, 10}}, {3, 5, {0, 1, 2, 3, 3, 3}}, {0, 2, {0, 0, 0}}, {7, 1, {0, 7}}};
  for (const auto& [Count, Parts, Bounds] : Cases)
    for (std::int64_t K = 0; K < Parts; ++K) {
      const TTrialRange Range = ShardTrials(Count, {K, Parts});
      EXPECT_EQ(Range.First, Bounds[K]) << Count << " in " << Parts;
      EXPECT_EQ(Range.End, Bounds[K + 1]) << Count << " in " << Parts;
    }
  TRecordAll Whole, Joined;
  RunStudy(Stepped(2), Whole);
  for (std::int64_t K = 0; K < 4; ++K) {
    TStudySettings Settings = Stepped(3);
    Settings.Shard = {K, 4};
    TRecordAll Part;
    const TStudyResult Result = RunStudy(Settings, Part);
    EXPECT_EQ(Result.TrialCount, 25);
    EXPECT_EQ(Result.Completed, Result.Trials.End - Result.Trials.First);
    for (std::size_t I = 0; I < Part.Rows.size(); ++I) {
      Joined.Trials.push_back(Part.Trials[I]);
      Joined.Seeds.push_back(Part.Seeds[I]);
      Joined.Rows.push_back(Part.Rows[I]);
    }
  }
  EXPECT_EQ(Joined.Trials, Whole.Trials);
  EXPECT_EQ(Joined.Seeds, Whole.Seeds);
  EXPECT_EQ(Joined.Rows, Whole.Rows);
}

// Each per-trial output sees the finished trial on a worker; its lines come
// back with the trial's record, in the order of the outputs, whatever the threads.
TEST(Study, ComputesEachTrialsOutputsAndKeepsTheRandomSourceAfterPlacement) {
  class TSeedAndNextDraw final : public TStudyFile {
   public:
    std::string Header() const override { return "seed\tnext"; }
    std::string TrialLines(TTrialContext& Trial) const override {
      TRandomSource Random = Trial.Record.RandomAfterTrial;
      const TTrialRecord& Record = Trial.Record;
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

// What several files of a trial ask for under one key is computed once per
// trial, on the trial's worker, and every file sees that same value.
TEST(Study, ComputesATrialsSharedValueOnceForAllItsFiles) {
  struct TCounted {
    std::int64_t Trial = -1;
  };
  class TSharedTrialNumber final : public TStudyFile {
   public:
    TSharedTrialNumber(std::atomic<int>& Made, const void* Key) : Made(Made), Key(Key) {}
    std::string Header() const override { return "trial"; }
    std::string TrialLines(TTrialContext& Trial) const override {
      const TCounted& Value = Trial.Shared<TCounted>(Key, [&] {
        ++Made;
        return TCounted{Trial.Record.Trial};
      });
      return std::to_string(Value.Trial) + '\n';
    }

   private:
    std::atomic<int>& Made;
    const void* Key;
  };
  std::atomic<int> Made{0};
  const int Key = 0;
  TStudySettings Settings = Stepped(4);
  const auto File = std::make_shared<TSharedTrialNumber>(Made, &Key);
  Settings.TrialOutputs = {File, File, File};
  struct TKeep final : TStudyObserver {
    void TrialDone(const TTrialRecord& Record) override {
      for (const std::string& Lines : Record.OutputLines) Right = Right && Lines == std::to_string(Record.Trial) + '\n';
    }
    bool Right = true;
  } Keep;
  const TStudyResult Result = RunStudy(Settings, Keep);
  EXPECT_EQ(Made.load(), Result.Completed);
  EXPECT_TRUE(Keep.Right);
}

// An observer that fails ends the study cleanly, however many threads run ahead.
TEST(Study, AnObserverErrorStopsTheWorkersAndPassesOn) {
  class TFailing final : public TStudyObserver {
   public:
    void TrialDone(const TTrialRecord& Record) override {
      if (Record.Trial == 3) throw std::runtime_error("disk full");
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
  const std::size_t Before = ThreadCount();
  EXPECT_EQ(RunStudy(Settings, Observer).Completed, 2);
  EXPECT_LE(Observer.Most, Before + 2);
}

// Trials whose lines are computed once a stop was requested: each began before
// the request, on a thread that was running it then.
class TCountLateTrials final : public TStudyFile {
 public:
  explicit TCountLateTrials(const std::atomic<bool>& Stop) : Stop(Stop) {}
  std::string Header() const override { return {}; }
  std::string TrialLines(TTrialContext&) const override {
    if (Stop) ++Late;
    return {};
  }
  const std::atomic<bool>& Stop;
  mutable std::atomic<int> Late{0};
};

TEST(Study, AStopRequestStartsNoFurtherTrialAndReportsThoseStartedInOrder) {
  class TStopAtTen final : public TStudyObserver {
   public:
    explicit TStopAtTen(std::atomic<bool>& Stop) : Stop(Stop) {}
    void TrialDone(const TTrialRecord& Record) override {
      Trials.push_back(Record.Trial);
      if (Record.Trial == 10) Stop = true;  // as a signal handler would, between two trials
    }
    std::atomic<bool>& Stop;
    std::vector<std::int64_t> Trials;
  };
  for (int Threads : {1, 4, 16}) {
    std::atomic<bool> Stop{false};
    TStopAtTen Observer(Stop);
    auto Late = std::make_shared<TCountLateTrials>(Stop);
    TStudySettings Settings = Stepped(Threads);
    Settings.TrialsText = "100000";
    Settings.StopRequested = &Stop;
    Settings.TrialOutputs = {Late};
    const TStudyResult Result = RunStudy(Settings, Observer);
    EXPECT_FALSE(Result.Error);
    ASSERT_GE(Result.Completed, 11);
    // A thread finishes the trial it was running and starts no other.
    EXPECT_LE(Late->Late, Threads) << Threads << " threads";
    ASSERT_EQ(Observer.Trials.size(), static_cast<std::size_t>(Result.Completed));
    for (std::size_t K = 0; K < Observer.Trials.size(); ++K) EXPECT_EQ(Observer.Trials[K], static_cast<std::int64_t>(K));
  }
}

// Trials go to the threads in blocks: the records are the same for studies of
// one trial, of a few, and of many blocks, on one thread, on more threads than
// trials, and on a count that divides nothing.
TEST(Study, BlocksOfTrialsGiveTheRecordsOfOneThread) {
  for (const char* Trials : {"1", "2", "17", "300"}) {
    TStudySettings Settings = Stepped(1);
    Settings.TrialsText = Trials;
    TRecordAll One;
    RunStudy(Settings, One);
    for (int Threads : {7, 16}) {
      Settings.Threads = Threads;
      TRecordAll Many;
      EXPECT_EQ(RunStudy(Settings, Many).Completed, std::stoll(Trials));
      EXPECT_EQ(Many.Trials, One.Trials) << Trials << " trials on " << Threads;
      EXPECT_EQ(Many.Rows, One.Rows) << Trials << " trials on " << Threads;
    }
  }
}

// The input check's first trial is the study's: reported with its record,
// computed once, for a whole study or a shard; a check made with other
// settings is not taken.
TEST(Study, TheCheckedFirstTrialIsReportedAndNotRunAgain) {
  class TCountRuns final : public TStudyFile {
   public:
    explicit TCountRuns(std::atomic<int>& Runs) : Runs(Runs) {}
    std::string Header() const override { return {}; }
    std::string TrialLines(TTrialContext& Trial) const override {
      ++Runs;
      return Trial.Record.Row.substr(0, 40) + '\n';
    }

   private:
    std::atomic<int>& Runs;
  };
  struct TCase {
    int Threads;
    TStudyShard Shard;
  };
  for (const TCase& Case : {TCase{1, {0, 1}}, TCase{7, {0, 1}}, TCase{3, {1, 4}}}) {
    std::atomic<int> Runs{0};
    TStudySettings Settings = Stepped(Case.Threads);
    Settings.Shard = Case.Shard;
    Settings.TrialOutputs = {std::make_shared<TCountRuns>(Runs)};
    TRecordAll Plain, Checked, Other;
    const std::int64_t Trials = RunStudy(Settings, Plain).Completed;
    Runs = 0;
    TFirstTrial First(Settings);
    EXPECT_FALSE(First.Error());
    EXPECT_EQ(RunStudy(Settings, Checked, &First).Completed, Trials);
    EXPECT_EQ(Runs.load(), Trials) << Case.Threads << " threads";
    EXPECT_EQ(Checked.Trials, Plain.Trials);
    EXPECT_EQ(Checked.Rows, Plain.Rows);
    Runs = 0;
    const TStudySettings Copy = Settings;
    TFirstTrial OtherFirst(Copy);
    RunStudy(Settings, Other, &OtherFirst);
    EXPECT_EQ(Runs.load(), Trials + 1) << "a check of other settings is run again";
    EXPECT_EQ(Other.Rows, Plain.Rows);
  }
}

// States are used again for later trials, but never one an observer still holds.
TEST(Study, AStateAnObserverKeepsIsNeverUsedAgain) {
  class TKeepEveryState final : public TStudyObserver {
   public:
    void TrialDone(const TTrialRecord& Record) override {
      if (Record.Trial % 3 == 0) Kept.emplace_back(Record.State, Record.Row);
    }
    std::vector<std::pair<std::shared_ptr<const TTrialState>, std::string>> Kept;
  };
  for (int Threads : {1, 7}) {
    TStudySettings Settings = Stepped(Threads);
    Settings.TrialsText = "400";
    TKeepEveryState Observer;
    RunStudy(Settings, Observer);
    ASSERT_EQ(Observer.Kept.size(), 134U);
    for (const auto& [State, Row] : Observer.Kept) ASSERT_EQ(ResultRow(*State), Row) << Threads << " threads";
  }
}

// A trial failing inside a block, on any thread, ends the study after every
// earlier trial, none of the trials run after it reported.
TEST(Study, AFailureInsideABlockEndsTheStudyAfterEveryEarlierTrial) {
  class TFailAt final : public TStudyFile {
   public:
    std::string Header() const override { return {}; }
    std::string TrialLines(TTrialContext& Trial) const override {
      if (Trial.Record.Trial == 137) throw std::runtime_error("no room for trial 137");
      return {};
    }
  };
  for (int Threads : {1, 7, 16}) {
    TStudySettings Settings = Stepped(Threads);
    Settings.TrialsText = "1000";
    Settings.TrialOutputs = {std::make_shared<TFailAt>()};
    TRecordAll Seen;
    const TStudyResult Result = RunStudy(Settings, Seen);
    EXPECT_EQ(Result.Completed, 137) << Threads << " threads";
    EXPECT_EQ(Result.Error, "no room for trial 137");
    ASSERT_EQ(Seen.Trials.size(), 137U);
    EXPECT_EQ(Seen.Trials.back(), 136);
  }
}

}  // namespace
}  // namespace talvenor
