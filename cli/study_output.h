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
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "output/output_file.h"
#include "procedure/study.h"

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
  /// Prepares every output file of the options and writes the study files'
  /// headers (EFCreateError when one cannot be created).
  explicit TStudyOutput(const TCliOptions& Options);
  ~TStudyOutput() override;

  void StudyStarted(std::int64_t TrialCount) override;
  /// Writes the trial's row and lines (EStandardOutputError, EWriteError).
  void TrialDone(const TTrialRecord& Record) override;

  /// Ends the study's output: flushes standard output, writes the statistics,
  /// the scene and the last trial's files, completes every file and only then renames
  /// them all into place (EStandardOutputError, EWriteError, EFCreateError).
  void Finish(const TStudyResult& Result);

  /// What each of the options' study files received, by the path the options give.
  std::map<std::string, TContentSummary> FileContents() const;

 private:
  /// Where one of the study's files goes: a file of the options, or
  /// standard output (the rows or the table) when File is null.
  struct TSink {
    TStudyFileWriter Writer;
    TOutputFile* File = nullptr;
  };
  void Put(const TSink& Sink, std::string_view Text);

  const TCliOptions& Options;
  std::vector<std::unique_ptr<TOutputFile>> TrialFiles;  ///< one per Options.TrialFiles
  std::vector<TSink> Sinks;  ///< one per Options.Study.TrialOutputs, in their order
  std::unique_ptr<TOutputFile> StdoutFile;  ///< --stdout-file, which standard output is sent to
  std::unique_ptr<TOutputFile> SceneFile, RegionSvgFile, ListingFile, TraceFile, MapFile, ChartFile;
  std::shared_ptr<const TTrialState> LastScene;  ///< the last completed trial, for --scene and --region-svg
  std::int64_t Total = 0;
  TProgressLine Progress;
};

}  // namespace talvenor
