#pragma once
// The experiment's per-trial figures file (metrics.tsv): each trial's line
// names its configuration, so the summary can be rebuilt from these lines alone.

#include <cstdint>
#include <memory>
#include <string>

#include "experiment/experiment.h"
#include "experiment/trial_metrics.h"

namespace talvenor {

/// configuration, the experiment's axes, trial, then the trial's figures
/// (a TTrialMetricsOutput line). Merges by trial.
class TExperimentMetricsFile final : public TStudyFile {
 public:
  /// A file that only writes its header or merges shards.
  explicit TExperimentMetricsFile(const TExperiment& Experiment);
  /// The file of one configuration's trials; Track: its moving clients, for the moves.
  TExperimentMetricsFile(const TExperiment& Experiment, const TConfiguration& Cell,
                         std::shared_ptr<const TTrackStudy> Track);
  std::string Header() const override;
  /// Record.Trial must count the configuration's trials.
  std::string TrialLines(TTrialContext& Trial) const override;

 private:
  const TExperiment& Experiment;
  std::string Leading;  ///< the configuration's index and axis values, each with its tab
  TTrialMetricsOutput Figures;
};

/// The parts of a TExperimentMetricsFile line (without its line feed), as the
/// summary reads them back (std::invalid_argument for a line that is not one).
struct TMetricsLine {
  std::int64_t Configuration = 0;
  std::string Figures;  ///< the TTrialMetricsOutput line
};
TMetricsLine ReadMetricsLine(const TExperiment& Experiment, const std::string& Line);

}  // namespace talvenor
