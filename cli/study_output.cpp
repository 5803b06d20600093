#include "cli/study_output.h"

#include <unistd.h>

#include "cli/text_file.h"
#include "drawing/drawing_errors.h"

namespace talvenor {
namespace {

void PutLine(const std::string& Line) {
  std::fwrite(Line.data(), 1, Line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

TProgressLine::TProgressLine() : Enabled(::isatty(STDERR_FILENO) == 1) {}

TProgressLine::~TProgressLine() {
  if (Shown) std::fputs("\r\033[K", stderr);
}

void TProgressLine::Show(std::int64_t Done, std::int64_t Total) {
  if (!Enabled) return;
  const auto Now = std::chrono::steady_clock::now();
  if (Now - Start < std::chrono::seconds(1) || Now - LastShown < std::chrono::milliseconds(100)) return;
  LastShown = Now;
  Shown = true;
  std::fprintf(stderr, "\rtrial %lld of %lld", static_cast<long long>(Done), static_cast<long long>(Total));
}

TStudyOutput::TStudyOutput(const TCliOptions& Options) : Options(Options) {
  if (!Options.StatsFile.empty()) Stats.emplace();
  if (Options.ExactFile.empty()) return;
  ExactFile = OpenTextFile(Options.ExactFile);
  ExactWritten = std::fprintf(ExactFile, "%s\n", ExactBoundaryHeader().c_str()) >= 0;
}

TStudyOutput::~TStudyOutput() {
  if (ExactFile != nullptr) std::fclose(ExactFile);
}

void TStudyOutput::StudyStarted(std::int64_t TrialCount) {
  Total = TrialCount;
  if (Options.Format == TRowFormat::Table) PutLine(StudyTableHeader());
}

void TStudyOutput::TrialDone(const TTrialRecord& Record) {
  PutLine(Options.Format == TRowFormat::Table ? StudyTableLine(Record) : Record.Row);
  if (ExactFile != nullptr) {
    const std::string Lines = ExactBoundaryLines(Record);
    ExactWritten = ExactWritten && std::fwrite(Lines.data(), 1, Lines.size(), ExactFile) == Lines.size();
  }
  if (Stats) Stats->Add(*Record.State);
  Progress.Show(Record.Trial + 1, Total);
}

void TStudyOutput::Finish() {
  if (ExactFile != nullptr) {
    const bool Closed = std::fclose(ExactFile) == 0;
    ExactFile = nullptr;
    if (!Closed || !ExactWritten) throw EWriteError();
  }
  if (Stats) WriteTextFile(Options.StatsFile, Stats->Report());
}

}  // namespace talvenor
