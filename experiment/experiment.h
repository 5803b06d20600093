#pragma once
// An experiment: a grid of study settings (the axes), a number of trials per
// configuration of the grid, and the metrics to gather over each
// configuration's trials into one tidy summary table.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor {

/// An experiment that cannot run as written; the message starts with
/// "FILE:LINE: " where the fault lies.
class EExperimentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The axes in the fixed order of every configuration text and summary column.
inline const std::vector<std::string> AxisNames = {"radius",  "knn",   "objects",      "distribution", "objects_file",
                                                   "dataset", "track", "track_length", "leg",          "period"};

/// The metrics a file may ask for.
inline const std::vector<std::string> MetricNames = {"safe_distance", "exact_distance", "region", "moves",
                                                     "objects_sent"};

/// One axis of the grid: its values as canonical texts (numbers the shortest
/// text that reads back with '.', names as written), each with its line.
struct TAxis {
  std::string Name;
  int Line = 0;  ///< of the axis's key in the file
  std::vector<std::string> Values;
  std::vector<int> ValueLines;  ///< the line of each value
};

struct TExperiment {
  std::string FileName;     ///< names the file in messages
  std::int64_t Trials = 1;  ///< per configuration
  std::uint32_t Seed = 0;
  bool Fit = false;                                      ///< objects_file's points scaled to the data space
  std::vector<TAxis> Axes;                               ///< those the file lists, in the order of AxisNames
  std::vector<std::string> Metrics = {"safe_distance"};  ///< in the order of MetricNames
};

/// One cell of the grid: a value for every setting the trials use, axes and
/// defaults alike, as (name, text) in the order of AxisNames.
struct TConfiguration {
  std::int64_t Index = 0;  ///< in the grid's order: the last axis varies fastest
  std::vector<std::pair<std::string, std::string>> Settings;
  /// The value of a setting; empty when the configuration has none.
  std::string Value(const std::string& Name) const;
  /// "radius=10, objects=20": the settings that name it in messages.
  std::string Label() const;
};

/// The experiment's axis of that name, or nullptr.
const TAxis* FindAxis(const TExperiment& Experiment, const std::string& Name);

/// Every configuration of the grid, in order, with the defaults of the settings
/// the file leaves out: radius 10 (unless knn), objects 10, distribution
/// uniform (unless objects_file), and with a track its length 100, period 1
/// and, for a walk, leg 5.
std::vector<TConfiguration> ExperimentConfigurations(const TExperiment& Experiment);

/// The seed of the configuration's trial 0; trial k gets this plus k, modulo
/// 2^32. It is the first four bytes, big-endian, of the SHA-256 of
/// "seed=S\n" followed by "name=value\n" for each setting: so it depends only
/// on the experiment's seed and the configuration's values, never on where the
/// configuration lies in the grid, and `talvenor-cli --seed B --seed-step 1`
/// reruns the configuration alone.
std::uint32_t ConfigurationSeed(const TExperiment& Experiment, const TConfiguration& Configuration);

/// The experiment with every value resolved, as a TOML text that reads back as
/// the same experiment: the record of what ran.
std::string ResolvedExperimentText(const TExperiment& Experiment);

}  // namespace talvenor
