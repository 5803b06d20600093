/*
 * Runs small studies and checks the texts made from their trials: the safe distance statistics and
 * the tab-separated study table. TCollect receives each finished trial, keeps its distances and
 * feeds the same state to the statistics, so the report can be compared with figures worked out
 * afresh from the kept values. Split turns a line into fields for comparing column by column.
 */
#include "trial/study_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// Keeps every trial's safe distances and feeds the statistics.
class TCollect final : public TStudyObserver {
 public:
  void TrialDone(const TTrialRecord& Record) override {
    // Copied out, so the checks after RunStudy do not depend on the record's state still being
    // there.
    Distances.emplace_back(Record.State->SafeDist.begin(), Record.State->SafeDist.begin() + DirectionSlots);
    Stats.Add(*Record.State);
    Lines.push_back(StudyTableLine(Record));
  }
  std::vector<std::vector<double>> Distances;
  std::vector<std::string> Lines;
  TSafeDistanceStats Stats;
};

std::vector<std::string> Split(const std::string& Line, char Separator = '\t') {
  std::vector<std::string> Fields;
  std::string Field;
  std::istringstream In(Line);
  while (std::getline(In, Field, Separator)) Fields.push_back(Field);
  // getline yields nothing after a final separator, so the empty last field is added here: "a" and
  // a tab make two fields.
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
  EXPECT_EQ(Line, "direction\tcount\tmean\tsd\tmin\tmedian\tmax\tcensored");
  auto Check = [&](const std::vector<double>& Values, const std::vector<std::string>& Fields) {
    std::vector<double> Sorted = Values;
    std::sort(Sorted.begin(), Sorted.end());
    double Mean = 0;
    for (double V : Values) Mean += V;
    Mean /= Values.size();
    double Squares = 0;
    for (double V : Values) Squares += (V - Mean) * (V - Mean);
    const std::size_t N = Sorted.size();
    const double Median = N % 2 ? Sorted[N / 2] : (Sorted[N / 2 - 1] + Sorted[N / 2]) / 2;
    ASSERT_EQ(Fields.size(), 8U);
    EXPECT_EQ(std::stoul(Fields[1]), N);
    EXPECT_NEAR(std::stod(Fields[2]), Mean, 1e-9);
    // The deviation is that of a sample, divided by N - 1, so Check needs at least two values.
    EXPECT_NEAR(std::stod(Fields[3]), std::sqrt(Squares / (N - 1)), 1e-9);
    // Exact equality requires the report to print enough digits for stod to give back the same
    // double; the same holds for the maximum below.
    EXPECT_EQ(std::stod(Fields[4]), Sorted.front());
    EXPECT_NEAR(std::stod(Fields[5]), Median, 1e-12);
    EXPECT_EQ(std::stod(Fields[6]), Sorted.back());
    // The censored column counts distances standing exactly at the last travel sample.
    EXPECT_EQ(std::stoul(Fields[7]),
              static_cast<std::size_t>(std::count(Values.begin(), Values.end(), TravelSamples()[SampleCount - 1])));
  };
  std::vector<double> All;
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
  // The line after the last direction pools the values of every direction, so its median and
  // deviation come from all values together, not from the lines above.
  std::getline(Report, Line);
  const auto Fields = Split(Line);
  EXPECT_EQ(Fields[0], "all");
  Check(All, Fields);
}

TEST(StudyReports, EmptyStatisticsLeaveTheFiguresBlank) {
  const std::string Report = TSafeDistanceStats().Report();
  // Count and censored are 0, and the six tabs between them enclose five empty fields, from mean
  // to max.
  EXPECT_NE(Report.find("\n0\t0\t\t\t\t\t\t0\n"), std::string::npos);
  EXPECT_NE(Report.find("\nall\t0\t\t\t\t\t\t0\n"), std::string::npos);
}

TEST(StudyReports, TableHasNamedColumnsAndOneLinePerTrial) {
  const auto Header = Split(StudyTableHeader());
  // Seven leading columns and 361 directions, d0 to d360.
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
  EXPECT_EQ(std::vector<std::string>(Fields.begin(), Fields.begin() + 8),
            (std::vector<std::string>{"0", "1", "10", "5", "47.983525171875954", "15.645546410232782", "1", "1.20"}));
}

}  // namespace
}  // namespace talvenor
