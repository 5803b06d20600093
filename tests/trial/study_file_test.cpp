#include "trial/study_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor {
namespace {

// A summary that counts the trials' lines: its report is "trials N\n".
class TCount final : public TStudySummary {
 public:
  void Add(const std::string& Lines) override { Trials += static_cast<int>(std::count(Lines.begin(), Lines.end(), '\n')); }
  void AddReport(const std::string& Report) override {
    if (!Report.starts_with("trials ")) throw std::runtime_error("not a count");
    Trials += std::stoi(Report.substr(7));
  }
  std::string Report() const override { return "trials " + std::to_string(Trials) + '\n'; }

 private:
  int Trials = 0;
};

// A file of the given header and rule; a summary counts.
class TFakeFile final : public TStudyFile {
 public:
  TFakeFile(std::string Head, TMergeRule Rule) : Head(std::move(Head)), Rule(Rule) {}
  std::string Header() const override { return Head; }
  std::string TrialLines(TTrialContext& Trial) const override { return std::to_string(Trial.Record.Trial) + '\n'; }
  TMergeRule MergeRule() const override { return Rule; }
  std::unique_ptr<TStudySummary> NewSummary() const override {
    return Rule == TMergeRule::ByTrial ? nullptr : std::make_unique<TCount>();
  }

 private:
  std::string Head;
  TMergeRule Rule;
};

std::string Merged(const TStudyFile& File, const std::vector<std::string>& Shards) {
  TStudyFileMerger Merger(File);
  std::string Whole;
  for (const std::string& Shard : Shards) Whole += Merger.Add(Shard);
  return Whole + Merger.Finish();
}

// What a study writes of a file for these trials.
std::string Written(const TStudyFile& File, const std::vector<std::int64_t>& Trials) {
  TStudyFileWriter Writer(File);
  std::string Text = Writer.Start();
  for (std::int64_t Trial : Trials) {
    TTrialRecord Record;
    Record.Trial = Trial;
    TTrialContext Context(Record);
    Text += Writer.Trial(File.TrialLines(Context));
  }
  return Text + Writer.Finish();
}

TEST(StudyFileMerger, ShardsOfEveryRuleMergeIntoTheWholeStudysFile) {
  struct TCase {
    TFakeFile File;
    std::vector<std::vector<std::int64_t>> Shards;  ///< the trials of each, in order
  };
  const std::vector<TCase> Cases = {
      {TFakeFile("trial", TMergeRule::ByTrial), {{0, 1}, {2}, {3, 4, 5}}},
      {TFakeFile("trial", TMergeRule::ByTrial), {{0}, {}, {1}}},  // a shard of no trials
      {TFakeFile("", TMergeRule::ByTrial), {{0, 1}, {2, 3}}},     // the rows: no header to drop
      {TFakeFile("", TMergeRule::Summary), {{0, 1}, {}, {2, 3, 4}}},
  };
  for (const TCase& Case : Cases) {
    std::vector<std::int64_t> All;
    std::vector<std::string> Shards;
    for (const auto& Trials : Case.Shards) {
      All.insert(All.end(), Trials.begin(), Trials.end());
      Shards.push_back(Written(Case.File, Trials));
    }
    EXPECT_EQ(Merged(Case.File, Shards), Written(Case.File, All)) << Case.File.Header();
  }
}

// A summary rebuilt from records is handed each shard's trials' lines, not its report.
TEST(StudyFileMerger, ASummaryFromRecordsIsRebuiltFromTheShardsLines) {
  const TFakeFile File("", TMergeRule::FromRecords);
  EXPECT_EQ(Merged(File, {"0\n1\n", "", "2\n"}), Written(File, {0, 1, 2}));
}

TEST(StudyFileMerger, RefusesWhatDoesNotJoin) {
  const TFakeFile Lines("trial", TMergeRule::ByTrial);
  EXPECT_THROW(Merged(Lines, {"trial\n0\n", "other\n1\n"}), std::runtime_error);
  EXPECT_THROW(Merged(TFakeFile("", TMergeRule::Summary), {"trials 2\n", "means 1\n"}), std::runtime_error);
  EXPECT_THROW(TStudyFileMerger(TFakeFile("", TMergeRule::WholeStudy)), std::runtime_error);
}

// A context for the same trial under another record shares what its parent computed.
TEST(TrialContext, ComputesASharedValueOnceEvenThroughAChildContext) {
  TTrialRecord Record, Renumbered;
  Renumbered.Trial = 7;
  TTrialContext Parent(Record);
  int Made = 0;
  const int KeyA = 0, KeyB = 0;
  auto Make = [&] { return ++Made; };
  const int& First = Parent.Shared<int>(&KeyA, Make);
  TTrialContext Child(Parent, Renumbered);
  EXPECT_EQ(&Child.Shared<int>(&KeyA, Make), &First);
  EXPECT_EQ(Child.Record.Trial, 7);
  EXPECT_EQ(Child.Shared<int>(&KeyB, Make), 2);  // another key, another value
  EXPECT_EQ(Parent.Shared<int>(&KeyB, Make), 2);
  EXPECT_EQ(Made, 2);
}

}  // namespace
}  // namespace talvenor
