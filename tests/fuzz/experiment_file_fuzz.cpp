// Fuzzes the reading of experiment files: any text either is an experiment
// whose resolved text reads back as itself, or raises an experiment error
// that names the file and a line; nothing else may escape.

#include <cstdint>
#include <string>

#include "experiment/experiment_file.h"
#include "tests/fuzz/fuzz_failure.h"

using namespace talvenor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  TExperiment Experiment;
  try {
    Experiment = ParseExperiment(Text, "f.toml");
  } catch (const EExperimentError& Error) {
    const std::string Message = Error.what();
    const std::size_t Colon = Message.find(": ", 7);
    if (Message.rfind("f.toml:", 0) != 0 || Colon == std::string::npos || Colon == 7)
      FuzzFailure("an experiment error without the file's line");
    return 0;
  }
  const std::string Resolved = ResolvedExperimentText(Experiment);
  try {
    if (ResolvedExperimentText(ParseExperiment(Resolved, "resolved.toml")) != Resolved)
      FuzzFailure("the resolved experiment reads back as another");
  } catch (const EExperimentError&) {
    FuzzFailure("the resolved experiment does not read back");
  }
  if (ExperimentConfigurations(Experiment).empty()) FuzzFailure("an experiment without configurations");
  return 0;
}
