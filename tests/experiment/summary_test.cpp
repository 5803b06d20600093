// The summary's statistics against their definitions computed directly, and
// the table's rows.

#include "experiment/summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "experiment/experiment_file.h"

namespace talvenor {
namespace {

TEST(Summary, StatisticsMatchTheirDefinitions) {
  const std::vector<double> Sample = {3.5, 1.25, 9, 4, 4, 0.5, 7.75};
  double Sum = 0;
  for (double V : Sample) Sum += V;
  const double Mean = Sum / Sample.size();
  double Squares = 0;
  for (double V : Sample) Squares += (V - Mean) * (V - Mean);
  const double Sd = std::sqrt(Squares / (Sample.size() - 1));
  // The normal interval of the mean: the 97.5% quantile of N(0, 1) is 1.959964 (to 7 digits).
  const double HalfWidth = 1.959964 * Sd / std::sqrt(static_cast<double>(Sample.size()));
  std::vector<double> Values = Sample;
  const TSampleStatistics S = Summarize(Values);
  EXPECT_EQ(S.Count, 7U);
  EXPECT_NEAR(S.Mean, Mean, 1e-14);
  EXPECT_NEAR(*S.Deviation, Sd, 1e-14);
  EXPECT_NEAR(*S.Low, Mean - HalfWidth, 1e-6);
  EXPECT_NEAR(*S.High, Mean + HalfWidth, 1e-6);
  EXPECT_EQ(S.Median, 4);
  EXPECT_EQ(S.Min, 0.5);
  EXPECT_EQ(S.Max, 9);
  std::vector<double> Even = {4, 1, 3, 2, std::nan("")};  // NaN: a figure the trial did not have
  const TSampleStatistics E = Summarize(Even);
  EXPECT_EQ(E.Count, 4U);
  EXPECT_EQ(E.Median, 2.5);
  std::vector<double> One = {2};
  const TSampleStatistics O = Summarize(One);
  EXPECT_FALSE(O.Deviation || O.Low || O.High);
}

TEST(Summary, RowsPerConfigurationAndMeasure) {
  const TExperiment E = ParseExperiment("radius = [1, 2]\nmetrics = [\"exact_distance\"]\n", "e.toml");
  TSummaryBuilder Builder(E);
  std::string Out;
  Builder.Add(0, "1\n", Out);
  Builder.Add(0, "3\n", Out);
  EXPECT_EQ(Out, "");  // a configuration is written once complete
  Builder.Add(1, "5\n", Out);
  Builder.Finish(Out);
  // Mean 2, sd sqrt(2), so the interval is 2 -+ 1.959963984540054, each end one
  // exact subtraction or addition of doubles (Sterbenz) then rounded.
  EXPECT_EQ(SummaryHeader(E) + '\n' + Out,
            "radius\tmetric\tn\tmean\tsd\tci95_low\tci95_high\tmedian\tmin\tmax\n"
            "1\texact_distance\t2\t2\t1.4142135623730951\t0.04003601545994595\t3.959963984540054\t2\t1\t3\n"
            "2\texact_distance\t1\t5\t\t\t\t5\t5\t5\n");
}

// The summary as a study file's: fed the metrics file's lines (configuration,
// radius, trial, figure), several at once as a shard's records come, and
// reporting mid-way without ending the configuration being fed.
TEST(Summary, ExperimentSummaryReadsTheMetricsLines) {
  const TExperiment E = ParseExperiment("radius = [1, 2]\nmetrics = [\"exact_distance\"]\n", "e.toml");
  const TExperimentSummaryFile File(E);
  EXPECT_EQ(File.MergeRule(), TMergeRule::FromRecords);
  const std::unique_ptr<TStudySummary> Summary = File.NewSummary();
  Summary->Add("0\t1\t0\t1\n");
  EXPECT_EQ(Summary->Report(), SummaryHeader(E) + "\n1\texact_distance\t1\t1\t\t\t\t1\t1\t1\n");
  Summary->Add("0\t1\t1\t3\n1\t2\t0\t5\n");
  EXPECT_EQ(Summary->Report(),
            "radius\tmetric\tn\tmean\tsd\tci95_low\tci95_high\tmedian\tmin\tmax\n"
            "1\texact_distance\t2\t2\t1.4142135623730951\t0.04003601545994595\t3.959963984540054\t2\t1\t3\n"
            "2\texact_distance\t1\t5\t\t\t\t5\t5\t5\n");
  EXPECT_THROW(Summary->Add("0\t1\n"), std::invalid_argument);  // no trial, no figures
  EXPECT_THROW(Summary->AddReport(Summary->Report()), std::runtime_error);
}

}  // namespace
}  // namespace talvenor
