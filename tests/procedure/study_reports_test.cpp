/*
 * Runs small studies and checks the reports made from them. An observer receives each finished
 * trial from RunStudy, keeps its distances and table line, and adds its state to the statistics.
 * The statistics report is then compared with figures worked out directly from the kept distances,
 * and with a report merged from the parts of the same study. The remaining tests cover empty
 * statistics, refused reports and the layout of the trial table.
 */
#include "procedure/study_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "trial/number_text.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// Keeps every trial's safe distances and feeds the statistics.
class TCollect final : public TStudyObserver {
 public:
  void TrialDone(const TTrialRecord& Record) override {
    // The distances are copied, as the checks need them after the run; the first index is the
    // trial, the second the direction.
    Distances.emplace_back(Record.State->SafeDist.begin(), Record.State->SafeDist.begin() + DirectionSlots);
    Stats.Add(*Record.State);
    Lines.push_back(StudyTableLine(Record));
  }
  std::vector<std::vector<double>> Distances;
  std::vector<std::string> Lines;
  TSafeDistanceStats Stats;
};

// getline yields no field after a final separator, so that empty field is added by hand: "a\t"
// gives "a" and "". An empty line gives no fields.
std::vector<std::string> Split(const std::string& Line, char Separator = '\t') {
  std::vector<std::string> Fields;
  std::string Field;
  std::istringstream In(Line);
  while (std::getline(In, Field, Separator)) Fields.push_back(Field);
  if (!Line.empty() && Line.back() == Separator) Fields.emplace_back();
  return Fields;
}

TEST(StudyReports, StatisticsMatchADirectComputation) {
  TStudySettings Settings;
  Settings.SeedText = "11";
  Settings.SeedStep = 3;
  Settings.TrialsText = "9";
  Settings.ObjectsText = "12";
  Settings.RadiusText = "6";
  TCollect Collect;
  RunStudy(Settings, Collect);
  ASSERT_EQ(Collect.Distances.size(), 9U);

  std::istringstream Report(Collect.Stats.Report());
  std::string Line;
  std::getline(Report, Line);
  EXPECT_EQ(Line, "direction\tcount\tmean\tsd\tmin\tmedian\tmax\tcensored\tcounts");
  // Recomputes one row from its raw values; the label in field 0 is left to the caller. Values
  // needs at least two entries, since the deviation divides by N - 1.
  auto Check = [&](const std::vector<double>& Values, const std::vector<std::string>& Fields) {
    std::vector<double> Sorted = Values;
    std::sort(Sorted.begin(), Sorted.end());
    double Mean = 0;
    for (double V : Values) Mean += V;
    Mean /= Values.size();
    double Squares = 0;
    for (double V : Values) Squares += (V - Mean) * (V - Mean);
    const std::size_t N = Sorted.size();
    // With 9 trials a direction's median is Sorted[4], the fifth value.
    const double Median = N % 2 ? Sorted[N / 2] : (Sorted[N / 2 - 1] + Sorted[N / 2]) / 2;
    // A fatal failure leaves just this lambda, before the fields are indexed, and the test goes on
    // with the next row.
    ASSERT_EQ(Fields.size(), 9U);
    EXPECT_EQ(std::stoul(Fields[1]), N);
    EXPECT_NEAR(std::stod(Fields[2]), Mean, 1e-9);
    EXPECT_NEAR(std::stod(Fields[3]), std::sqrt(Squares / (N - 1)), 1e-9);
    // Mean and deviation may differ by rounding with the order of summation, but the extremes are
    // values taken from the data, so their text must read back as exactly the same double.
    EXPECT_EQ(std::stod(Fields[4]), Sorted.front());
    EXPECT_NEAR(std::stod(Fields[5]), Median, 1e-12);
    EXPECT_EQ(std::stod(Fields[6]), Sorted.back());
    // The censored column counts the values equal to the last travel sample.
    EXPECT_EQ(std::stoul(Fields[7]),
              static_cast<std::size_t>(std::count(Values.begin(), Values.end(), TravelSamples()[SampleCount - 1])));
    // The counts: each distance reached, in increasing order, with its number of trials.
    std::string Counts;
    // Each pass takes one run of equal values: for 2, 2, 5 the first has I = 0 and J = 2, a count
    // of 2, and the second starts at 2 and counts 1.
    for (std::size_t I = 0; I < N;) {
      std::size_t J = I;
      while (J < N && Sorted[J] == Sorted[I]) ++J;
      Counts += (Counts.empty() ? "" : " ") + FormatFull(Sorted[I]) + ":" + std::to_string(J - I);
      I = J;
    }
    EXPECT_EQ(Fields[8], Counts);
  };
  std::vector<double> All;
  // The report is read as a stream, so rows must come in order of direction, with the pooled row
  // last.
  for (int Direction = 0; Direction < DirectionSlots; ++Direction) {
    std::getline(Report, Line);
    const auto Fields = Split(Line);
    EXPECT_EQ(Fields[0], std::to_string(Direction));
    std::vector<double> Values;
    for (const auto& Trial : Collect.Distances) Values.push_back(Trial[Direction]);
    All.insert(All.end(), Values.begin(), Values.end());
    SCOPED_TRACE(Direction);
    Check(Values, Fields);
  }
  std::getline(Report, Line);
  const auto Fields = Split(Line);
  EXPECT_EQ(Fields[0], "all");
  // The last row is computed from the pooled values, not from the rows above it.
  Check(All, Fields);
}

TEST(StudyReports, EmptyStatisticsLeaveTheFiguresBlank) {
  const std::string Report = TSafeDistanceStats().Report();
  // The five blanks are mean, sd, min, median and max; the censored count is 0 and the counts
  // column is empty. The leading newline keeps the match at the start of a row.
  EXPECT_NE(Report.find("\n0\t0\t\t\t\t\t\t0\t\n"), std::string::npos);
  EXPECT_NE(Report.find("\nall\t0\t\t\t\t\t\t0\t\n"), std::string::npos);
  EXPECT_EQ(TSafeDistanceStats::FromReport(Report).Report(), Report);
}

// Statistics of the parts of a study, read back from their reports and merged,
// are those of the whole study, to the byte.
TEST(StudyReports, ReportsOfPartsMergeIntoTheWholeStudysReport) {
  TStudySettings Settings;
  Settings.SeedText = "4";
  Settings.SeedStep = 1;
  Settings.TrialsText = "12";
  Settings.ObjectsText = "40";
  Settings.RadiusText = "5";
  TCollect Whole;
  RunStudy(Settings, Whole);
  TSafeDistanceStats Merged;
  for (std::int64_t K = 0; K < 3; ++K) {
    // Shard K of 3 is the one setting that changes between the parts. Each part passes through its
    // report's text, so that text must carry enough to rebuild the statistics.
    Settings.Shard = {K, 3};
    TCollect Part;
    RunStudy(Settings, Part);
    Merged.Merge(TSafeDistanceStats::FromReport(Part.Stats.Report()));
  }
  const std::string Report = Whole.Stats.Report();
  EXPECT_EQ(Merged.Report(), Report);
  // A report whose figures do not follow from its counts, or that is no report, is refused.
  std::string Changed = Report;
  // The + 1 steps over the newline, and the four characters "0\t12" become "0\t13". The row then
  // claims 13 trials while its distance counts still add up to 12.
  Changed.replace(Changed.find("\n0\t12\t") + 1, 4, "0\t13");
  EXPECT_THROW(TSafeDistanceStats::FromReport(Changed), std::runtime_error);
  EXPECT_THROW(TSafeDistanceStats::FromReport("direction\tcount\n"), std::runtime_error);
  // Half the text lacks the later rows, including the pooled one.
  std::string Truncated = Report.substr(0, Report.size() / 2);
  EXPECT_THROW(TSafeDistanceStats::FromReport(Truncated), std::runtime_error);
}

TEST(StudyReports, TableHasNamedColumnsAndOneLinePerTrial) {
  const auto Header = Split(StudyTableHeader());
  // Seven leading columns and 361 directions, d0 to d360, make 368.
  ASSERT_EQ(Header.size(), 368U);
  EXPECT_EQ(Header[0], "trial");
  EXPECT_EQ(Header[6], "start_answer");
  EXPECT_EQ(Header[7], "d0");
  EXPECT_EQ(Header[367], "d360");
  TStudySettings Settings;
  Settings.SeedText = "1";
  Settings.ObjectsText = "5";
  TCollect Collect;
  RunStudy(Settings, Collect);
  const auto Fields = Split(Collect.Lines.at(0));
  ASSERT_EQ(Fields.size(), 368U);
  // Fixed texts pin the leading columns and the first distance, so a change in the seeded draws or
  // in how numbers are written shows up here.
  EXPECT_EQ(std::vector<std::string>(Fields.begin(), Fields.begin() + 8),
            (std::vector<std::string>{"0", "1", "10", "5", "47.983525171875954", "15.645546410232782", "1", "1.20"}));
}

}  // namespace
}  // namespace talvenor
