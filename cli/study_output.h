#pragma once
// Where a study's trials go as they complete: rows or table lines on standard
// output, the per-trial study files, the statistics, the files of the last
// trial, and a progress line on a terminal.
//
// Every file is prepared before the first trial and written beside its target
// (output/output_file.h); Finish puts them all in place together. Destroyed
// without Finish, the output leaves every old file as it was.

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "motion/track_report.h"
#include "output/output_file.h"
#include "procedure/study_reports.h"

namespace talvenor {

/// Progress on standard error: trials done, trials per second and the time
/// left. On a terminal one line redrawn in place, once a batch has run for a
/// second; elsewhere (a Slurm log) only when forced, a line every few seconds
/// and one at the end.
class TProgressLine {
 public:
  explicit TProgressLine(bool Force = false);
  ~TProgressLine();
  void Show(std::int64_t Done, std::int64_t Total);

 private:
  std::string Text(std::int64_t Done, std::int64_t Total) const;

  const bool Terminal;
  const bool Enabled;
  bool Shown = false;
  std::int64_t LastDone = 0, LastTotal = 0;
  const std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point LastShown{};
};

class TStudyOutput final : public TStudyObserver {
 public:
  /// Prepares every output file of the options and gathers the per-trial
  /// files' headers (EFCreateError when one cannot be created).
  explicit TStudyOutput(const TCliOptions& Options);
  ~TStudyOutput() override;

  void StudyStarted(std::int64_t TrialCount) override;
  /// Writes the trial's row and lines (EStandardOutputError, EWriteError).
  void TrialDone(const TTrialRecord& Record) override;

  /// Ends the study's output: flushes standard output, writes the statistics,
  /// the scene and the last trial's files, completes every file and only then renames
  /// them all into place (EStandardOutputError, EWriteError, EFCreateError).
  void Finish(const TStudyResult& Result);

  /// What each per-trial file and the statistics received, by the path the options give.
  std::map<std::string, TContentSummary> FileContents() const;

 private:
  const TCliOptions& Options;
  std::vector<std::unique_ptr<TOutputFile>> TrialFiles;  ///< one per Options.TrialFiles
  /// Per trial file: the statistics it gathers instead of writing each trial's
  /// lines (--moves-stats), or none.
  std::vector<std::optional<TMovesStats>> TrialStats;
  std::unique_ptr<TOutputFile> StdoutFile;  ///< --stdout-file, which standard output is sent to
  std::unique_ptr<TOutputFile> StatsFile, SceneFile, RegionSvgFile, ListingFile, TraceFile, MapFile, ChartFile;
  std::optional<TSafeDistanceStats> Stats;
  std::shared_ptr<const TTrialState> LastScene;  ///< the last completed trial, for --scene and --region-svg
  std::int64_t Total = 0;
  TProgressLine Progress;
};

}  // namespace talvenor
