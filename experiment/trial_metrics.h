#pragma once
// The figures an experiment gathers from each trial: one value per measure,
// computed on the worker that ran the trial.

#include <memory>
#include <string>
#include <vector>

#include "motion/track_report.h"
#include "procedure/study.h"

namespace talvenor {

/// One column of a trial's figures: a metric's measure, and for the moves the strategy.
struct TMeasure {
  std::string Name;
  std::string Strategy;  ///< empty unless the measure is a strategy's
};

/// The measures of the metrics (in the order of MetricNames), in a fixed order:
///   safe_distance: safe_distance (the trial's mean over the rays 0 to 359),
///     safe_distance_median (its median over them), censored_fraction (the
///     share of them that reach the cap);
///   exact_distance: exact_distance (the mean exact boundary distance over them);
///   region: area, star_area, star_exact (star_area / area), holes, guards, clearance;
///   moves: contacts_per_unit and wrong_fraction of each strategy.
std::vector<TMeasure> MetricMeasures(const std::vector<std::string>& Metrics);

/// A trial's figures as one line: every measure's value, the shortest text that
/// reads back as the same double with '.', split by tabs.
class TTrialMetricsOutput final : public TStudyFile {
 public:
  /// Track: the configuration's moving clients; needed for the moves.
  TTrialMetricsOutput(std::vector<std::string> Metrics, std::shared_ptr<const TTrackStudy> Track);
  std::string Header() const override;
  std::string TrialLines(TTrialContext& Trial) const override;

 private:
  std::vector<std::string> Metrics;
  std::shared_ptr<const TTrackStudy> Track;
};

/// The values of a TTrialMetricsOutput line, in order (std::invalid_argument
/// when a field is not a number).
std::vector<double> ReadMetricValues(const std::string& Line);

}  // namespace talvenor
