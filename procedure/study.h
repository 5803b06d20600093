#pragma once
// A study: a batch of trials for the command line. Unlike the window's batch it
// has no upper bound on the trial count, can give each trial its own seed, and
// runs its trials on several threads while reporting them strictly in trial
// order, with memory bounded whatever the count.

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "procedure/form_controls.h"
#include "trial/study_file.h"
#include "trial/trial_state.h"

namespace talvenor {

/// Part Index (from 0) of Count contiguous parts of a study's trials, whose
/// sizes differ by at most one, the larger parts first.
struct TStudyShard {
  std::int64_t Index = 0;
  std::int64_t Count = 1;
};

/// The trials of a shard of a study of TrialCount trials: First to End - 1.
struct TTrialRange {
  std::int64_t First = 0;
  std::int64_t End = 0;
};
TTrialRange ShardTrials(std::int64_t TrialCount, const TStudyShard& Shard);

struct TStudySettings {
  std::string RadiusText = "10";
  std::string ObjectsText = "10";
  std::string TrialsText = "1";
  std::string SeedText;              ///< empty: every trial seeds from the clock
  std::uint32_t SeedStep = 0;        ///< trial k is seeded with seed + k * step, modulo 2^32
  int Threads = 1;
  TSweepKind SweepKind = TSweepKind::Fast;
  /// The query of every trial: 0 the range query (RadiusText), K > 0 the K nearest objects.
  int NearestCount = 0;
  /// Where every trial's objects come from; none places them uniformly.
  std::shared_ptr<const TObjectPlacer> ObjectPlacer;
  /// Present the last trial on Final: the controls as a one-thread window batch leaves them.
  bool KeepFinalControls = false;
  /// Draw every trial on its worker's controls, as the window does, instead of
  /// computing it without pixels: the same rows and errors, far slower; for
  /// comparisons.
  bool DrawEveryTrial = false;
  /// How drawn trials, and the final controls, draw the map: composed, or
  /// literally shape by shape (the same pixels, slower).
  TMapDrawing MapDrawing = TMapDrawing::Composed;
  TStudyShard Shard;                 ///< the part of the trials to run
  /// The study's files: each trial's lines of each are computed on the worker
  /// that ran it, through one TTrialContext, and reach the observer in the
  /// record's OutputLines, in this order.
  std::vector<std::shared_ptr<const TStudyFile>> TrialOutputs;
  /// Checks of every finished trial, made before its files' lines are computed.
  std::vector<TTrialCheck> TrialChecks;
  /// Once it reads true, no further trial starts; the trials already started
  /// still complete and are reported in order. May be set from a signal handler.
  const std::atomic<bool>* StopRequested = nullptr;
};

class TStudyObserver {
 public:
  virtual ~TStudyObserver() = default;
  /// Once the trial count is read, before the first trial.
  virtual void StudyStarted(std::int64_t /*TrialCount*/) {}
  virtual void TrialDone(const TTrialRecord& Record) = 0;
};

struct TStudyResult {
  std::int64_t TrialCount = 0;       ///< the count the trial-count text asked for
  TTrialRange Trials;                ///< the trials of the settings' shard
  std::int64_t Completed = 0;
  std::optional<std::string> Error;  ///< the message of the error that ended the study
  /// With KeepFinalControls: listing, trace lines, map and chart as a one-thread
  /// window batch of the study's (or the shard's) trials would have left them,
  /// presented from the kept last trials.
  std::optional<TFormControls> Final;
};

/// Memory ran out: a failure of the machine, not an error of the trial, so it
/// ends the study without a report of its trials.
class EStudyOutOfMemory : public std::runtime_error {
 public:
  explicit EStudyOutOfMemory(std::int64_t Completed)
      : std::runtime_error("out of memory after " + std::to_string(Completed) + " trials"), Completed(Completed) {}
  std::int64_t Completed;  ///< trials reported before it
};

/// Not a single worker thread could be started; the message is the system's reason.
class EThreadStart : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The first trial of the study (or of its shard) run alone, as the study
/// would run it: a check of every input (the texts, the objects' source)
/// before any output is made. Handed to RunStudy with the same settings, the
/// study reports this trial instead of running it again, so that the check
/// costs a many-threaded study nothing.
class TFirstTrial {
 public:
  /// Runs the trial. EConvertError for a trial-count text that is not an
  /// integer, EStudyOutOfMemory.
  explicit TFirstTrial(const TStudySettings& Settings);
  ~TFirstTrial();
  TFirstTrial(const TFirstTrial&) = delete;
  TFirstTrial& operator=(const TFirstTrial&) = delete;

  /// The trial's error; nothing for a study of no trials.
  const std::optional<std::string>& Error() const { return TrialError; }

 private:
  friend TStudyResult RunStudy(const TStudySettings&, TStudyObserver&, TFirstTrial*);
  struct TRan;
  std::unique_ptr<TRan> Ran;  ///< none for a study of no trials, or once a study has taken it
  std::optional<std::string> TrialError;
};

/// Runs the study's trials, or its shard's, with the seeds and trial numbers
/// of the whole study, on up to Settings.Threads threads, never more than
/// there are trials; when not all of them can start it runs on those that
/// did, and with none it throws EThreadStart. A trial-count text that is not an integer throws
/// EConvertError before any trial; an error in a trial ends the study there,
/// after every earlier trial has been reported. Memory running out, in a trial
/// or in reporting one, throws EStudyOutOfMemory. The study takes its first
/// trial from First when it was run with these settings.
TStudyResult RunStudy(const TStudySettings& Settings, TStudyObserver& Observer, TFirstTrial* First = nullptr);

}  // namespace talvenor
