#pragma once
// The command line of talvenor-cli.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "motion/track_report.h"
#include "procedure/study.h"
#include "scene/points_file.h"

namespace talvenor {

/// A command line that does not fit the usage (exit status 2).
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TRowFormat { Rows, Table };

/// The most threads --threads may ask for: each takes its stack and its
/// trial's memory, and no machine the study runs on has more cores.
inline constexpr int MaxStudyThreads = 1024;

/// A study file the options name, such as --exact FILE.
struct TTrialFile {
  std::string Path;
  std::shared_ptr<const TStudyFile> Output;
  std::string Option;  ///< the option that named it, "--exact"
};

struct TCliOptions {
  TStudySettings Study;
  bool Help = false;
  bool Version = false;               ///< --version: print the version line and stop
  bool Progress = false;              ///< --progress: progress lines even when standard error is no terminal
  TRowFormat Format = TRowFormat::Rows;
  std::string ListingFile, TraceFile, MapFile, ChartFile;
  std::string ObjectsFile;             ///< --objects-file: the trials' objects come from its points
  bool Fit = false;                    ///< --fit: the file's points scaled to the data space
  bool ObjectsGiven = false;           ///< --objects was given: draw that many of the file's points
  std::optional<TDataPoint> Query;     ///< --query: every trial's query point, over a points file's
  std::string Dataset;                 ///< --dataset: a real point set by name, read as a fitted --objects-file
  std::string DataDir;                 ///< --data-dir: where the named sets are exported
  bool ListDatasets = false;           ///< --list-datasets: print the named sets and stop
  std::string SceneFile;               ///< --scene: the last trial's query point and objects
  std::string RegionSvgFile;           ///< --region-svg: the last trial's exact safe region as SVG
  std::vector<TTrialFile> TrialFiles;  ///< the study files (--exact, --stats, ...) in the order given
  /// What goes to standard output, the rows or the table; among Study's files, after TrialFiles'.
  std::shared_ptr<const TStudyFile> StandardOutput;
  /// With --track: the moving clients' settings, shared by the track files.
  std::shared_ptr<TTrackStudy> Track;
  bool Sharded = false;                ///< --shard given: the study runs one part, Study.Shard
  std::string OutputDir;               ///< --output-dir: where the study files go, under their base names
  std::string StdoutFile;              ///< --stdout-file: the rows written there as every file is, not to standard output
  /// The options that decide the study's output as they resolve, "--name=value"
  /// sorted, each file named by its base name: of an option given twice the
  /// last (every one of those naming per-trial files); --threads, --shard,
  /// --output-dir and --stdout-file change no output byte and are left out.
  std::vector<std::string> StudyArguments;
};

/// The value of --threads: a whole number from 1 to MaxStudyThreads (TUsageError otherwise).
int ReadThreads(const std::string& Text);

/// Adds a study file named by Option; the study computes its trials' lines on the workers.
void AddTrialFile(TCliOptions& Options, const std::string& Path, std::shared_ptr<const TStudyFile> Output,
                  const std::string& Option);

/// Reads the arguments after the program name. Values follow as the next
/// argument or after '='; they may be empty or begin with '-'.
TCliOptions ParseCliOptions(const std::vector<std::string>& Arguments);

/// True for an option that takes no value, such as --fit.
bool IsCliFlag(const std::string& Argument);

/// Reads the --objects-file (or --dataset) points into the study's placer and
/// checks that the file holds as many as --objects asks for: EPointsFileError
/// otherwise, before any trial. Nothing to do without either.
void LoadObjectsFile(TCliOptions& Options);

/// The study's placer from points already read, as --objects-file makes it
/// from its file's (Options.ObjectsFile names them in errors): scaled with
/// --fit (by their Window, a file's '# window' line, when they have one),
/// every point or --objects of them per trial, the query point at
/// --query, else at the points' own Query (a file's '# query' line), else random.
void UseObjectPoints(TCliOptions& Options, TPoints Points, std::optional<TDataPoint> Query = std::nullopt,
                     std::optional<TWindow> Window = std::nullopt);

/// The --help text.
std::string CliUsage();

}  // namespace talvenor
