// talvenor-cli: Talvenor's trials without the window, for scripted studies.

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <unistd.h>

#include "cli/cli_options.h"
#include "cli/text_file.h"
#include "drawing/bitmap_file.h"
#include "trial/decimal_separator.h"
#include "trial/error_text.h"
#include "trial/study.h"

namespace talvenor {
namespace {

// Prints each row as its trial completes, and on a terminal a progress line
// once the batch has run for a second.
class TRowPrinter final : public TStudyObserver {
 public:
  TRowPrinter() : ShowProgress(::isatty(STDERR_FILENO) == 1) {}
  ~TRowPrinter() override {
    if (ProgressShown) std::fputs("\r\033[K", stderr);
  }

  void StudyStarted(std::int64_t TrialCount) override { Total = TrialCount; }

  void TrialDone(const TTrialRecord& Record) override {
    std::fwrite(Record.Row.data(), 1, Record.Row.size(), stdout);
    std::fputc('\n', stdout);
    if (ShowProgress) Progress(Record.Trial + 1);
  }

 private:
  void Progress(std::int64_t Done) {
    const auto Now = std::chrono::steady_clock::now();
    if (Now - Start < std::chrono::seconds(1) || Now - LastShown < std::chrono::milliseconds(100)) return;
    LastShown = Now;
    ProgressShown = true;
    std::fprintf(stderr, "\rtrial %lld of %lld", static_cast<long long>(Done), static_cast<long long>(Total));
  }

  std::int64_t Total = 0;
  const bool ShowProgress;
  bool ProgressShown = false;
  const std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point LastShown{};
};

void WriteRequestedFiles(const TCliOptions& Options, const TFormControls& Form) {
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

int ReportError(const std::exception& Error) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", ErrorDisplayText(Error.what()).c_str());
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

  TStudyResult Result;
  try {
    TRowPrinter Printer;
    Result = RunStudy(Options.Study, Printer);
  } catch (const std::exception& Error) {
    return ReportError(Error);
  }
  try {
    if (Result.Final) WriteRequestedFiles(Options, *Result.Final);
  } catch (const std::exception& Error) {
    return ReportError(Error);
  }
  if (Result.Error) return ReportError(std::runtime_error(*Result.Error));
  return 0;
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  static char Buffer[1 << 16];
  std::setvbuf(stdout, Buffer, _IOFBF, sizeof Buffer);
  return talvenor::Run(std::vector<std::string>(argv + 1, argv + argc));
}
