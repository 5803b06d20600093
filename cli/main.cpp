// talvenor-cli: Talvenor's trials without the window, for scripted studies.

#include <cstdio>
#include <exception>

#include "cli/cli_options.h"
#include "cli/study_output.h"
#include "cli/text_file.h"
#include "drawing/bitmap_file.h"
#include "trial/decimal_separator.h"
#include "trial/error_text.h"

namespace talvenor {
namespace {

void WriteLastTrialFiles(const TCliOptions& Options, const TFormControls& Form) {
  if (!Options.ListingFile.empty()) WriteLinesFile(Options.ListingFile, Form.Memo5);
  if (!Options.TraceFile.empty()) WriteLinesFile(Options.TraceFile, Form.Memo1);
  if (!Options.MapFile.empty()) SaveBitmapFile(Form.Map, Options.MapFile);
  if (!Options.ChartFile.empty()) {
    if (Form.Chart)
      SaveBitmapFile(*Form.Chart, Options.ChartFile);
    else
      std::fputs("talvenor-cli: no trial ran, so there is no chart to write\n", stderr);
  }
}

int ReportError(const char* Message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", ErrorDisplayText(Message).c_str());
  return 1;
}

int Run(const std::vector<std::string>& Arguments) {
  TCliOptions Options;
  try {
    Options = ParseCliOptions(Arguments);
  } catch (const TUsageError& Error) {
    std::fprintf(stderr, "talvenor-cli: %s\n\n%s", Error.what(), CliUsage().c_str());
    return 2;
  }
  if (Options.Help) {
    std::fputs(CliUsage().c_str(), stdout);
    return 0;
  }
  RefreshDecimalSeparator();

  try {
    LoadObjectsFile(Options);
    TStudyOutput Output(Options);
    const TStudyResult Result = RunStudy(Options.Study, Output);
    // The files hold what the trials completed before an error produced.
    Output.Finish();
    if (Result.Final) WriteLastTrialFiles(Options, *Result.Final);
    if (Result.Error) return ReportError(Result.Error->c_str());
  } catch (const std::exception& Error) {
    return ReportError(Error.what());
  }
  return 0;
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  static char Buffer[1 << 16];
  std::setvbuf(stdout, Buffer, _IOFBF, sizeof Buffer);
  return talvenor::Run(std::vector<std::string>(argv + 1, argv + argc));
}
