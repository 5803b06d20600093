// Fuzzes the command line's option parsing: the input's lines are the
// arguments. Parsing either gives options that keep the usage's promises or
// raises a usage error; nothing else may escape.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "tests/fuzz/fuzz_failure.h"

using namespace talvenor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::vector<std::string> Arguments(1);
  for (std::size_t I = 0; I < Size; ++I) {
    if (Data[I] == '\n')
      Arguments.emplace_back();
    else
      Arguments.back() += static_cast<char>(Data[I]);
  }
  TCliOptions Options;
  try {
    Options = ParseCliOptions(Arguments);
  } catch (const TUsageError& Error) {
    if (std::string(Error.what()).empty()) FuzzFailure("a usage error without a message");
    return 0;
  }
  const TStudySettings& Study = Options.Study;
  if (Study.Threads < 1 || Study.Threads > MaxStudyThreads) FuzzFailure("a thread count outside the usage");
  // The study files in their order, then standard output's rows or table.
  if (Options.TrialFiles.size() + 1 != Study.TrialOutputs.size()) FuzzFailure("study files and their outputs differ");
  if (!Options.StandardOutput || Study.TrialOutputs.back() != Options.StandardOutput)
    FuzzFailure("standard output's lines are not the last study file");
  for (std::size_t I = 0; I < Options.TrialFiles.size(); ++I) {
    if (Options.TrialFiles[I].Path.empty()) FuzzFailure("a study file without a name");
    if (Options.TrialFiles[I].Output != Study.TrialOutputs[I]) FuzzFailure("a study file with another's output");
  }
  const bool WantsLastTrial = !Options.ListingFile.empty() || !Options.TraceFile.empty() || !Options.MapFile.empty() ||
                              !Options.ChartFile.empty();
  if (Study.KeepFinalControls != WantsLastTrial) FuzzFailure("the last trial kept without need, or lost");
  if (Study.StopRequested != nullptr) FuzzFailure("a stop request from parsing");
  return 0;
}
