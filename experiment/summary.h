#pragma once
// The experiment's tidy summary: one line per configuration and measure, the
// configuration's axis values as columns, then the statistics of the measure
// over the configuration's trials.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/metrics_file.h"
#include "experiment/trial_metrics.h"

namespace talvenor {

/// The two-sided 95% quantile of the standard normal distribution.
inline constexpr double NormalQuantile975 = 1.959963984540054;

/// Statistics of a sample. The interval is the normal one of the mean,
/// mean -+ 1.96 sd / sqrt(n): the mean of independent trials is close to normal
/// for a few tens of them; below two values sd and the interval are absent.
struct TSampleStatistics {
  std::uint64_t Count = 0;
  double Mean = 0, Min = 0, Median = 0, Max = 0;
  std::optional<double> Deviation, Low, High;
};

/// The statistics of Values (NaN values, such as star_exact of a region of no
/// area, left out), summed in the given order in extended precision so that
/// the same values give the same bits. Values is sorted on return.
TSampleStatistics Summarize(std::vector<double>& Values);

/// The summary's header: the experiment's axes, metric, strategy (with the
/// moves metric), n, mean, sd, ci95_low, ci95_high, median, min, max.
std::string SummaryHeader(const TExperiment& Experiment);

/// Builds the summary from every trial's figures, fed in the experiment's
/// order (configuration by configuration, trials in order). It keeps only the
/// figures of the configuration being fed, 8 bytes per trial and measure.
class TSummaryBuilder {
 public:
  explicit TSummaryBuilder(const TExperiment& Experiment);
  /// A trial of configuration Index: its TTrialMetricsOutput line. The lines
  /// of the configurations completed before it are appended to Out.
  void Add(std::int64_t Index, const std::string& MetricLine, std::string& Out);
  /// Appends the last configuration's lines.
  void Finish(std::string& Out);

 private:
  void Flush(std::string& Out);

  const TExperiment& Experiment;
  std::vector<TConfiguration> Grid;
  std::vector<TMeasure> Measures;
  bool WithStrategy = false;
  std::int64_t Current = -1;
  std::vector<std::vector<double>> Values;  ///< per measure, of configuration Current
};

/// The summary as a study file's summary: added the metrics file's lines
/// (TExperimentMetricsFile), in the experiment's order, which the study's
/// writer and the shards' merger both keep. Its report is the whole summary.
class TExperimentSummary final : public TStudySummary {
 public:
  explicit TExperimentSummary(const TExperiment& Experiment);
  /// One or more lines of the metrics file.
  void Add(const std::string& TrialLines) override;
  /// Refused: a median cannot be added up from shards' medians.
  void AddReport(const std::string& Report) override;
  std::string Report() const override;

 private:
  const TExperiment& Experiment;
  TSummaryBuilder Builder;
  std::string Completed;  ///< the lines of the configurations the builder has finished
};

/// summary.tsv: its records are the metrics file's lines (so a study computes
/// them once for both files), and shards merge by rebuilding it from their
/// metrics files, since its medians need every value.
class TExperimentSummaryFile final : public TStudyFile {
 public:
  explicit TExperimentSummaryFile(const TExperiment& Experiment) : Experiment(Experiment) {}
  /// None: the header is the summary's report's.
  std::string Header() const override { return {}; }
  /// Refused (std::logic_error): the records are the lines of the metrics
  /// file of the trial's configuration, which computes them.
  std::string TrialLines(TTrialContext& Trial) const override;
  TMergeRule MergeRule() const override { return TMergeRule::FromRecords; }
  std::unique_ptr<TStudySummary> NewSummary() const override {
    return std::make_unique<TExperimentSummary>(Experiment);
  }

 private:
  const TExperiment& Experiment;
};

}  // namespace talvenor
