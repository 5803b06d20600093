#pragma once
// Studies and trials for the Python module, run from the command line's own
// options, with their files kept in memory as the texts talvenor-cli would
// write: the module hands them on as tables instead of writing them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "procedure/study.h"

namespace talvenor {

/// A study file's name as the options gave it (its path) and its whole text.
struct TMemoryFile {
  std::string Name;
  std::string Text;
};

struct TMemoryStudyResult {
  std::string Table;               ///< --format table: the header and a line per trial
  std::vector<TMemoryFile> Files;  ///< the per-trial files (and --moves-stats), in the options' order
  std::optional<TMemoryFile> Stats;  ///< --stats, when asked for
  std::int64_t Completed = 0;
  std::optional<std::string> Error;  ///< the error display's text for the error that ended the study
};

/// Asked between trials, at most every PollInterval: false stops the study
/// (no further trial starts; those started are still reported).
using TKeepGoing = std::function<bool()>;

/// Runs the study of Options (its placer made already: LoadObjectsFile or
/// UseObjectPoints). A trial's error ends it as it ends the command line's
/// study, in Result.Error; errors before the first trial (the trial count's
/// text, threads) are thrown.
TMemoryStudyResult RunMemoryStudy(TCliOptions& Options, const TKeepGoing& KeepGoing);

/// One trial of Options (read with --trials=1), as the study's trial 0: its record, or the display
/// text of its error.
struct TSingleTrial {
  std::optional<TTrialRecord> Record;
  std::optional<std::string> Error;
};
TSingleTrial RunSingleTrial(TCliOptions& Options);

/// The command line's options for these arguments, with the objects from
/// Points when given (named "points" in their errors) or else from
/// --objects-file. The last trial's files (--map, --scene, ...) are not kept:
/// a trial hands them over itself. Throws TUsageError, EPointsFileError.
TCliOptions MemoryStudyOptions(const std::vector<std::string>& Arguments, const std::optional<TPoints>& Points);

}  // namespace talvenor
