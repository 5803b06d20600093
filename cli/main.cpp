// talvenor-cli: Talvenor's trials without the window, for scripted studies.

#include <cstdio>
#include <exception>

#include "cli/cli_options.h"
#include "cli/experiment_command.h"
#include "cli/interruption.h"
#include "cli/merge.h"
#include "cli/output_paths.h"
#include "cli/plot_command.h"
#include "cli/run_record.h"
#include "cli/shard.h"
#include "cli/standard_output.h"
#include "cli/study_output.h"
#include "output/file_errors.h"
#include "scene/datasets.h"
#include "trial/decimal_separator.h"
#include "trial/error_text.h"
#include "trial/number_text.h"
#include "version/version.h"

namespace talvenor {
namespace {

int ReportError(const char* Message) {
  std::fprintf(stderr, "%s\n", ErrorDisplayText(Message).c_str());
  return 1;
}

int ReportFailure(const std::string& Message) {
  std::fprintf(stderr, "talvenor-cli: %s\n", Message.c_str());
  return 1;
}

// The result of a study whose first trial failed.
TStudyResult FailedAtOnce(const TStudySettings& Study, const std::string& Error) {
  TStudyResult Result;
  Result.TrialCount = StrToInt(Study.TrialsText);
  Result.Trials = ShardTrials(std::max<std::int64_t>(Result.TrialCount, 0), Study.Shard);
  Result.Error = Error;
  return Result;
}

// Runs the study. Its files are put in place when it ran, even if a trial
// failed or a signal stopped it (they then hold the trials reported); when it
// could not start (its inputs fail in its first trial, checked before any file
// is made), or its output could not be written, every old file stays.

int RunStudyToFiles(TCliOptions& Options) {
  // A shard's old manifest would vouch for files this run replaces, or fails to.
  if (Options.Sharded) RemoveShardManifest(Options);
  Options.Study.StopRequested = &StopRequested();
  const TRunRecord Record(CommandLine());
  CreateOutputFolder(Options.OutputDir);
  LoadObjectsFile(Options);
  TFirstTrial First(Options.Study);
  if (const std::optional<std::string>& Error = First.Error()) {
    // A shard still tells the merge how the study ended there; its files, none written, hold nothing.
    if (Options.Sharded) WriteShardManifest(Options, FailedAtOnce(Options.Study, *Error), {});
    return ReportError(Error->c_str());
  }
  TStudyOutput Output(Options);
  const TStudyResult Result = RunStudy(Options.Study, Output, &First);
  Output.Finish(Result);
  // A stopped shard has not run all its trials: without a manifest, merge refuses it.
  if (Options.Sharded && StopSignal() == 0) {
    TShardContents Contents = Output.FileContents();
    Contents[ShardOutputName] = StandardOutputContent();
    WriteShardManifest(Options, Result, Contents);
  }
  Record.Write(Options.OutputDir, RunOutcome(Result.Error));
  if (Result.Error) ReportError(Result.Error->c_str());
  if (const int Signal = StopSignal(); Signal != 0) {
    std::fprintf(stderr, "talvenor-cli: interrupted after %lld trials\n", static_cast<long long>(Result.Completed));
    return 128 + Signal;
  }
  return Result.Error ? 1 : 0;
}

int Run(const std::vector<std::string>& Arguments) {
  const std::vector<std::string> Rest = Arguments.empty() ? Arguments : std::vector(Arguments.begin() + 1, Arguments.end());
  if (!Arguments.empty() && Arguments[0] == "merge")
    return IsExperimentShardFolder(Rest) ? RunExperimentMerge(Rest) : RunMerge(Rest);
  if (!Arguments.empty() && Arguments[0] == "experiment") return RunExperimentCommand(Rest);
  if (!Arguments.empty() && Arguments[0] == "plot") return RunPlotCommand(Rest);
  RefreshDecimalSeparator();  // before the options: track lengths are read with it, as radii are
  TCliOptions Options;
  try {
    Options = ParseCliOptions(Arguments);
    if (!Options.Help && !Options.Version) RefuseSharedOutputs(Options);
  } catch (const TUsageError& Error) {
    return ReportUsageError(Error.what());
  }
  try {
    if (Options.Version) {
      PutStandardOutput(VersionLine("talvenor-cli") + "\n");
      FlushStandardOutput();
      return 0;
    }
    if (Options.ListDatasets) {
      PutStandardOutput(DatasetListing(DatasetFolder(Options.DataDir)));
      FlushStandardOutput();
      return 0;
    }
    if (Options.Help) {
      PutStandardOutput(CliUsage());
      FlushStandardOutput();
      return 0;
    }
    return RunStudyToFiles(Options);
  } catch (const EStandardOutputError& Error) {
    return ReportFailure(Error.what());
  } catch (const EWriteError& Error) {
    return ReportFailure(Error.Detail());
  } catch (const EStudyOutOfMemory& Error) {
    return ReportFailure(Error.what());  // the old files stay: the trials are not reported
  } catch (const std::bad_alloc&) {
    return ReportFailure("out of memory");
  } catch (const EThreadStart& Error) {
    return ReportFailure(std::string("cannot start threads: ") + Error.what());
  } catch (const std::exception& Error) {
    // Rows already written stay written, ahead of the message.
    try {
      FlushStandardOutput();
    } catch (const EStandardOutputError& WriteError) {
      ReportFailure(WriteError.what());
    }
    return ReportError(Error.what());
  }
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  talvenor::GuardStandardDescriptors();
  talvenor::InstallInterruptHandlers();
  talvenor::SetCommandLine(std::vector<std::string>(argv, argv + argc));
  return talvenor::Run(std::vector<std::string>(argv + 1, argv + argc));
}
