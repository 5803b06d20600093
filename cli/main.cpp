// talvenor-cli: Talvenor's trials without the window, for scripted studies.

#include <cstdio>
#include <exception>

#include "cli/cli_options.h"
#include "cli/interruption.h"
#include "cli/merge.h"
#include "cli/shard.h"
#include "cli/standard_output.h"
#include "cli/study_output.h"
#include "scene/datasets.h"
#include "trial/decimal_separator.h"
#include "trial/error_text.h"
#include "trial/study_reports.h"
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

// Runs the study. Its files are put in place when it ran, even if a trial
// failed or a signal stopped it (they then hold the trials reported); when it
// could not start, or its output could not be written, every old file stays.
int RunStudyToFiles(TCliOptions& Options) {
  Options.Study.StopRequested = &StopRequested();
  LoadObjectsFile(Options);
  // The table's lines are formatted on the workers, as the study files' are, after them.
  if (Options.Format == TRowFormat::Table) Options.Study.TrialOutputs.push_back(std::make_shared<TStudyTableOutput>());
  // A shard's old manifest would vouch for files this run replaces.
  if (Options.Sharded) RemoveShardManifest(Options);
  TStudyOutput Output(Options);
  const TStudyResult Result = RunStudy(Options.Study, Output);
  Output.Finish(Result);
  // A stopped shard has not run all its trials: without a manifest, merge refuses it.
  if (Options.Sharded && StopSignal() == 0) WriteShardManifest(Options, Result);
  if (Result.Error) ReportError(Result.Error->c_str());
  if (const int Signal = StopSignal(); Signal != 0) {
    std::fprintf(stderr, "talvenor-cli: interrupted after %lld trials\n", static_cast<long long>(Result.Completed));
    return 128 + Signal;
  }
  return Result.Error ? 1 : 0;
}

int Run(const std::vector<std::string>& Arguments) {
  if (!Arguments.empty() && Arguments[0] == "merge") return RunMerge({Arguments.begin() + 1, Arguments.end()});
  RefreshDecimalSeparator();  // before the options: track lengths are read with it, as radii are
  TCliOptions Options;
  try {
    Options = ParseCliOptions(Arguments);
  } catch (const TUsageError& Error) {
    std::fprintf(stderr, "talvenor-cli: %s\n\n%s", Error.what(), CliUsage().c_str());
    return 2;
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
  return talvenor::Run(std::vector<std::string>(argv + 1, argv + argc));
}
