/*
 * Turns one experiment file into summary, metrics and per-trial tables, or into one shard's share
 * of them. The arguments become a TExperimentOptions, and RunParsed hands RunExperiment an
 * observer, TExperimentFiles, that writes each reported trial to the files asked for. Those files
 * are put in place only once the run has returned. A shard run writes no summary; it leaves a copy
 * of the resolved experiment and then a manifest, in that order. Failures become exit statuses in
 * RunExperimentCommand, and an interrupted run returns 128 plus the signal number.
 */
#include "cli/experiment_command.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "cli/cli_options.h"
#include "cli/interruption.h"
#include "cli/nearest_name.h"
#include "cli/run_record.h"
#include "cli/shard.h"
#include "cli/study_output.h"
#include "experiment/experiment_file.h"
#include "experiment/run_experiment.h"
#include "experiment/summary.h"
#include "output/output_file.h"
#include "trial/decimal_separator.h"
#include "trial/error_text.h"
#include "trial/number_text.h"

namespace talvenor {
namespace {

constexpr char DefaultSummaryName[] = "summary.tsv";
constexpr char ShardMetricsName[] = "metrics.tsv";

const char ExperimentUsage[] =
    "Usage: talvenor-cli experiment FILE [OPTION]...\n"
    "Runs the experiment FILE (TOML; see docs/experiments.md): every configuration of\n"
    "its grid for its trials, into one summary table.\n"
    "  --summary FILE     the summary (default summary.tsv, in --output-dir when given)\n"
    "  --metrics FILE     every trial's figures: configuration, axes, trial, one column a measure\n"
    "  --exact, --region, --moves, --track-path, --track-events FILE\n"
    "                     the per-trial study files, the configuration's axes in front\n"
    "  --output-dir DIR   write every file in DIR under its base name, creating DIR,\n"
    "                     with run.txt (the program, command, experiment and machine)\n"
    "  --threads N        run each configuration's trials on N threads (default: all cores)\n"
    "  --shard K/N        run part K of N of the whole experiment's trials, cut by their\n"
    "                     estimated cost; talvenor-cli merge DIR makes the summary\n"
    "  --progress         progress on standard error even when it is not a terminal\n";

struct TExperimentOptions {
  std::string File;
  std::string Summary = DefaultSummaryName, Metrics, OutputDir;
  TExperimentRun Run;
  std::vector<std::string> TrialFilePaths;  ///< one per Run.TrialFiles
  bool Sharded = false, Progress = false, Help = false;
};

// Of a repeated single-value option the last one wins, while the per-trial file options add up.
// Paths are settled only after the loop, so --output-dir works wherever it stands among the
// arguments.
TExperimentOptions ParseExperimentOptions(const std::vector<std::string>& Arguments) {
  TExperimentOptions Options;
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1 thread,
  // and a count of 2000 would become 1024.
  Options.Run.Threads =
      static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, unsigned{MaxStudyThreads}));
  // Makes the setter for one kind of per-trial file. Kind is captured by value because the setter
  // outlives this call, and Options by reference so that the setter fills the caller's object. An
  // empty path adds to neither list, which keeps their indexes matched.
  auto TrialFile = [&](TTrialFileKind Kind) {
    return [&Options, Kind](const std::string& Path) {
      if (Path.empty()) return;
      Options.Run.TrialFiles.push_back(Kind);
      Options.TrialFilePaths.push_back(Path);
    };
  };
  const std::map<std::string, std::function<void(const std::string&)>> Setters = {
      {"--summary", [&](const std::string& V) { Options.Summary = V; }},
      {"--metrics", [&](const std::string& V) { Options.Metrics = V; }},
      {"--output-dir", [&](const std::string& V) { Options.OutputDir = V; }},
      {"--threads",
       [&](const std::string& V) {
         Options.Run.Threads = ReadThreads(V);
       }},
      {"--shard",
       [&](const std::string& V) {
         Options.Run.Shard = ReadShard(V);
         Options.Sharded = true;
       }},
      {"--exact", TrialFile(TTrialFileKind::Exact)},
      {"--region", TrialFile(TTrialFileKind::Region)},
      {"--moves", TrialFile(TTrialFileKind::Moves)},
      {"--track-path", TrialFile(TTrialFileKind::TrackPath)},
      {"--track-events", TrialFile(TTrialFileKind::TrackEvents)},
  };
  for (std::size_t I = 0; I < Arguments.size(); ++I) {
    const std::string& Argument = Arguments[I];
    // The two flags are matched whole and are not in Setters, so "--help=1" ends as an unknown
    // option.
    if (Argument == "--help" || Argument == "--progress") {
      (Argument == "--help" ? Options.Help : Options.Progress) = true;
      continue;
    }
    // An empty argument counts as a file name here; if no other name follows, the check after the
    // loop reports the file as needed.
    if (Argument.empty() || Argument[0] != '-') {
      if (!Options.File.empty()) throw TUsageError("experiment takes one file, not '" + Argument + "' too");
      Options.File = Argument;
      continue;
    }
    // Only the first '=' splits: "--summary=a=b" gives the name "--summary" and the value "a=b".
    // Without one, Equals is npos and substr returns the whole argument.
    const std::size_t Equals = Argument.find('=');
    const auto Setter = Setters.find(Argument.substr(0, Equals));
    if (Setter == Setters.end()) {
      std::vector<std::string> Known = {"--help", "--progress"};
      for (const auto& Option : Setters) Known.push_back(Option.first);
      throw TUsageError(UnknownOptionMessage(Argument, Known));
    }
    if (Equals == std::string::npos && I + 1 >= Arguments.size())
      throw TUsageError("option '" + Setter->first + "' needs a value");
    // A value in the next argument is consumed by ++I, so the loop does not read it again as an
    // option, even when it begins with '-'.
    Setter->second(Equals == std::string::npos ? Arguments[++I] : Argument.substr(Equals + 1));
  }
  // --help lifts the need for a file, but a bad option beside it has already thrown by now.
  if (Options.File.empty() && !Options.Help) throw TUsageError("experiment needs a file");
  // With "--output-dir out --metrics a/m.tsv" the metrics go to out/m.tsv. An empty Metrics must
  // stay empty, since that is what means no metrics file.
  if (!Options.OutputDir.empty()) {
    for (std::string* Path : {&Options.Summary, &Options.Metrics})
      if (!Path->empty()) *Path = Options.OutputDir + '/' + BaseName(*Path);
    for (std::string& Path : Options.TrialFilePaths) Path = Options.OutputDir + '/' + BaseName(Path);
  }
  // A shard writes no summary, so its trials' figures must go to a metrics file even when none was
  // named. This follows the --output-dir step because the default already includes the folder.
  if (Options.Sharded && Options.Metrics.empty())
    Options.Metrics = (Options.OutputDir.empty() ? std::string(".") : Options.OutputDir) + '/' + ShardMetricsName;
  return Options;
}

// The experiment's files as its trials complete: the summary and the
// figures, each through its study file's writer, and the per-trial files.
class TExperimentFiles final : public TExperimentObserver {
 public:
  // Opens the files and writes their opening text before any trial is reported. Per-trial files
  // are opened in the order of Run.TrialFiles, which TrialDone depends on.
  TExperimentFiles(const TExperiment& Experiment, const TExperimentOptions& Options)
      : SummaryFile(Experiment), MetricsFile(Experiment), Progress(Options.Progress) {
    if (!Options.Sharded) Summary.emplace(Options.Summary, SummaryFile);
    if (!Options.Metrics.empty()) Metrics.emplace(Options.Metrics, MetricsFile);
    for (std::size_t I = 0; I < Options.TrialFilePaths.size(); ++I) {
      TrialFiles.push_back(std::make_unique<TOutputFile>(Options.TrialFilePaths[I]));
      TrialFiles.back()->Write(TrialFileHeader(Experiment, Options.Run.TrialFiles[I]) + '\n');
    }
  }

  void ExperimentStarted(std::int64_t Trials) override { Total = Trials; }

  // Done is counted without a lock, so calls must come one at a time.
  void TrialDone(const TConfiguration& /*Cell*/, const TTrialRecord& Record) override {
    // The metrics file's lines are the summary's records too.
    for (auto* File : {Summary ? &*Summary : nullptr, Metrics ? &*Metrics : nullptr})
      if (File) File->Output.Write(File->Writer.Trial(MetricsLines(Record)));
    for (std::size_t I = 0; I < TrialFiles.size(); ++I) TrialFiles[I]->Write(TrialFileLines(Record, I));
    Progress.Show(++Done, Total);
  }

  /// Completes every file, then puts them all in place.
  void Finish() {
    std::vector<TOutputFile*> Files;
    for (auto* File : {Summary ? &*Summary : nullptr, Metrics ? &*Metrics : nullptr})
      if (File) {
        // The writer's closing text has to go out before Complete is called on the file.
        File->Output.Write(File->Writer.Finish());
        Files.push_back(&File->Output);
      }
    for (auto& File : TrialFiles) Files.push_back(File.get());
    // Two passes, so that if completing one file throws, no file has been committed yet.
    for (TOutputFile* File : Files) File->Complete();
    for (TOutputFile* File : Files) File->Commit();
  }

 private:
  // A study file being written to its path.
  struct TWrittenFile {
    TWrittenFile(const std::string& Path, const TStudyFile& File) : Output(Path), Writer(File) {
      Output.Write(Writer.Start());
    }
    TOutputFile Output;
    TStudyFileWriter Writer;
  };

  // Declared before Summary and Metrics, whose writers are built from these two: members are
  // constructed in this order and destroyed in reverse.
  const TExperimentSummaryFile SummaryFile;
  const TExperimentMetricsFile MetricsFile;
  // Empty when that file is not wanted; TrialDone and Finish then skip it through a null pointer.
  std::optional<TWrittenFile> Summary, Metrics;
  std::vector<std::unique_ptr<TOutputFile>> TrialFiles;
  std::int64_t Total = 0, Done = 0;
  TProgressLine Progress;
};

// Tab-separated lines that name files by base name, so the text does not depend on the output
// folder. The summary's name is recorded although the shard itself writes no such file. The error
// line appears only when the run ended with one.
std::string ManifestText(const TExperimentOptions& Options, const TExperimentResult& Result) {
  std::string Text = "talvenor-cli experiment shard\nshard\t" + std::to_string(Options.Run.Shard.Index) + '\t' +
                     std::to_string(Options.Run.Shard.Count) + "\nsummary\t" + BaseName(Options.Summary) +
                     "\nmetrics\t" + BaseName(Options.Metrics) + '\n';
  for (const std::string& Path : Options.TrialFilePaths) Text += "file\t" + BaseName(Path) + '\n';
  Text += "trials\t" + std::to_string(Result.Trials) + "\ncompleted\t" + std::to_string(Result.Completed) + '\n';
  if (Result.Error) Text += "error\t" + OneLineField(*Result.Error) + '\n';
  return Text;
}

// The record of every configuration: its index, seed and settings.
std::string ConfigurationLines(const TExperiment& Experiment) {
  std::string Lines = "experiment\t" + Experiment.FileName + '\n';
  std::string Resolved = ResolvedExperimentText(Experiment);
  for (std::size_t Start = 0; Start < Resolved.size();) {
    const std::size_t End = Resolved.find('\n', Start);
    Lines += "resolved\t" + Resolved.substr(Start, End - Start) + '\n';
    Start = End + 1;
  }
  for (const TConfiguration& Cell : ExperimentConfigurations(Experiment)) {
    // The seed is recorded as a signed 32-bit number, so one with the top bit set shows as
    // negative.
    Lines += "configuration\t" + std::to_string(Cell.Index) +
             "\tseed=" + std::to_string(static_cast<std::int32_t>(ConfigurationSeed(Experiment, Cell)));
    for (const auto& [Name, Value] : Cell.Settings) Lines += '\t' + Name + '=' + Value;
    Lines += '\n';
  }
  return Lines;
}

// The experiment is read and its inputs checked before the folder is created or a file opened, so
// an experiment refused there leaves existing output untouched.
int RunParsed(const TExperimentOptions& Options) {
  const TExperiment Experiment = ReadExperimentFile(Options.File);
  CheckExperimentInputs(Experiment);
  TRunRecord Record(CommandLine());
  Record.Add(ConfigurationLines(Experiment));
  CreateOutputFolder(Options.OutputDir);
  const std::string Folder = Options.OutputDir.empty() ? std::string(".") : Options.OutputDir;
  // A shard's old manifest would vouch for files this run replaces.
  if (Options.Sharded) std::filesystem::remove(Folder + '/' + ExperimentManifestName);
  // Options is const, so the stop flag's address goes into a copy; the copy keeps TrialFiles in
  // the order the observer uses.
  TExperimentRun Run = Options.Run;
  Run.StopRequested = &StopRequested();
  std::optional<TExperimentResult> Result;
  {
    TExperimentFiles Files(Experiment, Options);
    // An error returned in Result still leads to Finish, so the trials reported before it are kept
    // in the files. An exception skips Finish, and nothing is committed.
    Result = RunExperiment(Experiment, Run, Files);
    Files.Finish();
  }
  // An interrupted shard gets no manifest, and any old one was removed before the run. A shard
  // that ended with an error does get one, carrying the error line. The manifest comes last, so it
  // appears only after the files it names are in place.
  if (Options.Sharded && StopSignal() == 0) {
    WriteWholeFile(Folder + '/' + ExperimentCopyName, ResolvedExperimentText(Experiment));
    WriteWholeFile(Folder + '/' + ExperimentManifestName, ManifestText(Options, *Result));
  }
  // Reached after a failed or interrupted run as well, with the outcome taken from Result's error.
  Record.Write(Options.OutputDir, RunOutcome(Result->Error));
  if (Result->Error) std::fprintf(stderr, "%s\n", ErrorDisplayText(*Result->Error).c_str());
  // A signal takes precedence over an error in the exit status: SIGINT, number 2, gives 130 even
  // if an error was printed just above.
  if (const int Signal = StopSignal(); Signal != 0) {
    std::fprintf(stderr, "talvenor-cli: interrupted after %lld trials\n", static_cast<long long>(Result->Completed));
    return 128 + Signal;
  }
  return Result->Error ? 1 : 0;
}

}  // namespace

int RunExperimentCommand(const std::vector<std::string>& Arguments) {
  RefreshDecimalSeparator();  // the trials read their radius texts with it
  TExperimentOptions Options;
  // Only parsing is inside this try, so a usage error is reported as such only when it comes from
  // the command line itself.
  try {
    Options = ParseExperimentOptions(Arguments);
  } catch (const TUsageError& Error) {
    return ReportUsageError(Error.what());
  }
  if (Options.Help) {
    std::fputs(ExperimentUsage, stdout);
    return 0;
  }
  // Handlers are tried in order, so the one for EExperimentError must stay ahead of the general
  // one to keep its own message form. Both return 1.
  try {
    return RunParsed(Options);
  } catch (const EExperimentError& Error) {
    std::fprintf(stderr, "talvenor-cli: %s\n", Error.what());
    return 1;
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "%s\n", ErrorDisplayText(Error.what()).c_str());
    return 1;
  }
}

}  // namespace talvenor
