#pragma once
// Where a study's trials go as they complete: rows or table lines on standard
// output, the exact boundaries and the statistics into their files, and a
// progress line on a terminal.

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "cli/cli_options.h"
#include "trial/study_reports.h"

namespace talvenor {

/// A line on standard error, once a batch has run for a second, when it is a terminal.
class TProgressLine {
 public:
  TProgressLine();
  ~TProgressLine();
  void Show(std::int64_t Done, std::int64_t Total);

 private:
  const bool Enabled;
  bool Shown = false;
  const std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point LastShown{};
};

class TStudyOutput final : public TStudyObserver {
 public:
  /// Opens the per-trial study files and writes their headers (EFCreateError
  /// when one cannot be created).
  explicit TStudyOutput(const TCliOptions& Options);
  ~TStudyOutput() override;

  void StudyStarted(std::int64_t TrialCount) override;
  void TrialDone(const TTrialRecord& Record) override;

  /// Writes the statistics and the scene, and closes the files (EWriteError
  /// when incomplete).
  void Finish();

 private:
  const TCliOptions& Options;
  struct TOpenFile {
    std::FILE* File = nullptr;
    bool Written = true;
  };
  std::vector<TOpenFile> TrialFiles;  ///< one per Options.TrialFiles
  std::optional<TSafeDistanceStats> Stats;
  std::shared_ptr<const TTrialState> LastScene;  ///< the last completed trial, for --scene
  std::int64_t Total = 0;
  TProgressLine Progress;
};

}  // namespace talvenor
