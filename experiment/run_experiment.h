#pragma once
// Running an experiment: its configurations one after another, each as a
// study of its trials on the study library's workers, every trial's figures
// and files computed there and reported in the experiment's order.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "procedure/study.h"

namespace talvenor {

/// The per-trial study files an experiment can write beside its summary; each
/// line gains the configuration's axis columns in front.
enum class TTrialFileKind { Exact, Region, Moves, TrackPath, TrackEvents };

/// A contiguous range of one configuration's trials.
struct TExperimentPiece {
  std::int64_t Configuration = 0;
  TTrialRange Trials;
};

/// A trial's estimated cost in a configuration, in units of a trial of no
/// objects with the safe distances only: it grows with the objects, and with
/// the exact boundary, the region and the moving clients asked for.
std::uint64_t EstimatedTrialCost(const TExperiment& Experiment, const TConfiguration& Configuration);

/// The trials of shard K of N: the experiment's trials in order (configuration
/// by configuration) cut into N contiguous parts of about equal estimated
/// cost; a trial goes to the part its cost's midpoint falls in.
std::vector<TExperimentPiece> ExperimentShardPieces(const TExperiment& Experiment, const TStudyShard& Shard);

struct TExperimentRun {
  int Threads = 1;
  TStudyShard Shard;                       ///< the part of the experiment's trials to run
  std::vector<TTrialFileKind> TrialFiles;  ///< each record's lines of them: TrialFileLines
  /// Once it reads true, no further trial starts (see TStudySettings).
  const std::atomic<bool>* StopRequested = nullptr;
};

class TExperimentObserver {
 public:
  virtual ~TExperimentObserver() = default;
  /// Before the first trial: how many trials the run (its shard) holds.
  virtual void ExperimentStarted(std::int64_t /*Trials*/) {}
  /// A completed trial, in the experiment's order. Record.Trial counts the
  /// configuration's trials; its files' lines are read with MetricsLines and TrialFileLines.
  virtual void TrialDone(const TConfiguration& Configuration, const TTrialRecord& Record) = 0;
};

/// A reported trial's line of the experiment's metrics file (TExperimentMetricsFile),
/// which are also the summary's records.
const std::string& MetricsLines(const TTrialRecord& Record);
/// A reported trial's lines of the run's TrialFiles[File].
const std::string& TrialFileLines(const TTrialRecord& Record, std::size_t File);

struct TExperimentResult {
  std::int64_t Trials = 0;  ///< of the run (its shard)
  std::int64_t Completed = 0;
  std::optional<std::string> Error;  ///< the error that ended the run, naming its configuration
};

/// The header of a per-trial file of an experiment: its axes, then the study file's own columns.
std::string TrialFileHeader(const TExperiment& Experiment, TTrialFileKind Kind);

/// Runs the experiment's trials (or its shard's). Points files are read first
/// (EExperimentError as CheckExperimentInputs); an error in a trial ends the
/// run there, after every earlier trial was reported.
TExperimentResult RunExperiment(const TExperiment& Experiment, const TExperimentRun& Run,
                                TExperimentObserver& Observer);

/// The whole experiment on this machine: its summary, header included
/// (EExperimentError when a trial fails).
std::string RunExperimentSummary(const TExperiment& Experiment, int Threads);

}  // namespace talvenor
