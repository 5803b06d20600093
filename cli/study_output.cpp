#include "cli/study_output.h"

#include <unistd.h>

#include "cli/text_file.h"
#include "drawing/drawing_errors.h"
#include "region/region_report.h"
#include "scene/points_file.h"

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
  for (const TTrialFile& Wanted : Options.TrialFiles) {
    TOpenFile& Open = TrialFiles.emplace_back();
    Open.File = OpenTextFile(Wanted.Path);
    Open.Written = std::fprintf(Open.File, "%s\n", Wanted.Output->Header().c_str()) >= 0;
  }
}

TStudyOutput::~TStudyOutput() {
  for (TOpenFile& Open : TrialFiles)
    if (Open.File != nullptr) std::fclose(Open.File);
}

void TStudyOutput::StudyStarted(std::int64_t TrialCount) {
  Total = TrialCount;
  if (Options.Format == TRowFormat::Table) PutLine(StudyTableHeader());
}

void TStudyOutput::TrialDone(const TTrialRecord& Record) {
  PutLine(Options.Format == TRowFormat::Table ? StudyTableLine(Record) : Record.Row);
  for (std::size_t I = 0; I < TrialFiles.size(); ++I) {
    const std::string& Lines = Record.OutputLines[I];
    TOpenFile& Open = TrialFiles[I];
    Open.Written = Open.Written && std::fwrite(Lines.data(), 1, Lines.size(), Open.File) == Lines.size();
  }
  if (Stats) Stats->Add(*Record.State);
  if (!Options.SceneFile.empty() || !Options.RegionSvgFile.empty()) LastScene = Record.State;
  Progress.Show(Record.Trial + 1, Total);
}

void TStudyOutput::Finish() {
  for (TOpenFile& Open : TrialFiles) {
    const bool Closed = std::fclose(Open.File) == 0;
    Open.File = nullptr;
    if (!Closed || !Open.Written) throw EWriteError();
  }
  if (Stats) WriteTextFile(Options.StatsFile, Stats->Report());
  if (!Options.SceneFile.empty()) {
    if (LastScene)
      WriteTextFile(Options.SceneFile, SceneText(*LastScene));
    else
      std::fputs("talvenor-cli: no trial ran, so there is no scene to write\n", stderr);
  }
  if (!Options.RegionSvgFile.empty()) {
    if (LastScene)
      WriteTextFile(Options.RegionSvgFile, RegionSvg(*LastScene, ComputeSafeRegion(*LastScene)));
    else
      std::fputs("talvenor-cli: no trial ran, so there is no region to draw\n", stderr);
  }
}

}  // namespace talvenor
