/*
 * Carries a study's results from the trials to their files and standard output. The constructor
 * opens the files and pairs each trial output with a sink; StudyStarted, TrialDone and Finish then
 * feed every sink its header, its lines and its ending through the sink's writer. The files of the
 * last trial are written only in Finish, which also puts all files in place. While the object
 * lives, it controls where the process's standard output goes and whether it is summarized.
 */
#include "cli/study_output.h"

#include <unistd.h>

#include "cli/standard_output.h"
#include "drawing/bitmap_file.h"
#include "region/region_report.h"
#include "scene/points_file.h"

namespace talvenor {
namespace {

// The files beside the study files: no manifest lists them (standard output's
// bytes are summarized as they are appended, wherever they go).
std::unique_ptr<TOutputFile> Prepare(const std::string& FileName) {
  // No name gives a null pointer, which later code reads as "not asked for".
  return FileName.empty() ? nullptr : std::make_unique<TOutputFile>(FileName, TContentKeeping::Unsummarized);
}

// Only a shard's manifest vouches for its files' bytes.
TContentKeeping ContentKeeping(const TCliOptions& Options) {
  return Options.Sharded ? TContentKeeping::Summarized : TContentKeeping::Unsummarized;
}

void WriteLines(TOutputFile& File, const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& Line : Lines) Text += Line + '\n';
  File.Write(Text);
}

void WriteBitmap(TOutputFile& File, const TCanvas& Canvas) {
  const std::vector<std::uint8_t> Bytes = EncodeBitmap(Canvas);
  File.Write(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
}

}  // namespace

TProgressLine::TProgressLine(bool Force)
    : Terminal(::isatty(STDERR_FILENO) == 1), Enabled(Terminal || Force) {}

TProgressLine::~TProgressLine() {
  if (!Shown) return;
  if (Terminal) {
    std::fputs("\r\033[K", stderr);
  } else if (LastTotal > 0) {
    std::fprintf(stderr, "%s\n", Text(LastDone, LastTotal).c_str());  // the log's last word on the run
  }
}

std::string TProgressLine::Text(std::int64_t Done, std::int64_t Total) const {
  // After 10 seconds with 50 of 200 trials done, the rate is 5 trials/s and the time left 150 / 5
  // = 30 s. The estimate is left out when the rate is zero, which would divide by zero, and when
  // no trials remain.
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  const double Rate = Seconds > 0 ? static_cast<double>(Done) / Seconds : 0;
  char Line[160];
  if (Rate > 0 && Done < Total)
    std::snprintf(Line, sizeof Line, "trial %lld of %lld, %.3g trials/s, about %.0f s left", static_cast<long long>(Done),
                  static_cast<long long>(Total), Rate, static_cast<double>(Total - Done) / Rate);
  else
    std::snprintf(Line, sizeof Line, "trial %lld of %lld, %.3g trials/s", static_cast<long long>(Done),
                  static_cast<long long>(Total), Rate);
  return Line;
}

void TProgressLine::Show(std::int64_t Done, std::int64_t Total) {
  if (!Enabled) return;
  // Recorded before the limits on printing, so the destructor's closing line has the latest counts
  // even if this call prints nothing.
  LastDone = Done;
  LastTotal = Total;
  const auto Now = std::chrono::steady_clock::now();
  // A log keeps every line: one every few seconds is enough to follow a run.
  const auto Interval = Terminal ? std::chrono::milliseconds(100) : std::chrono::milliseconds(5000);
  if (Now - Start < std::chrono::seconds(1) || Now - LastShown < Interval) {
    // In a log, Shown is set even though nothing is printed yet, so a run shorter than a second
    // still gets its closing line. On a terminal it stays false until a line is really drawn and
    // has to be erased.
    Shown = Shown || !Terminal;
    return;
  }
  LastShown = Now;
  Shown = true;
  // The carriage return goes back to the start of the line, and the escape sequence after the text
  // erases what a longer earlier line left behind.
  if (Terminal)
    std::fprintf(stderr, "\r%s\033[K", Text(Done, Total).c_str());
  else
    std::fprintf(stderr, "%s\n", Text(Done, Total).c_str());
}

// Options is kept by reference and read until the end, so it must outlive this object.
TStudyOutput::TStudyOutput(const TCliOptions& Options) : Options(Options), Progress(Options.Progress) {
  StdoutFile = Prepare(Options.StdoutFile);
  if (StdoutFile) SendStandardOutputTo(StdoutFile.get());
  SummarizeStandardOutput(Options.Sharded);
  // TrialFiles keeps the order of Options.TrialFiles; the matching below and FileContents both
  // rely on equal indices.
  for (const TTrialFile& Wanted : Options.TrialFiles)
    TrialFiles.push_back(std::make_unique<TOutputFile>(Wanted.Path, ContentKeeping(Options)));
  for (const auto& Output : Options.Study.TrialOutputs) {
    // A sink whose output matches none of the options' files keeps a null File, and Put sends its
    // text to standard output.
    TSink& Sink = Sinks.emplace_back(TSink{TStudyFileWriter(*Output)});
    for (std::size_t I = 0; I < Options.TrialFiles.size(); ++I)
      if (Options.TrialFiles[I].Output == Output) Sink.File = TrialFiles[I].get();
    // A file's header goes now, standard output's once the study has started.
    if (Sink.File) Put(Sink, Sink.Writer.Start());
  }
  SceneFile = Prepare(Options.SceneFile);
  RegionSvgFile = Prepare(Options.RegionSvgFile);
  ListingFile = Prepare(Options.ListingFile);
  TraceFile = Prepare(Options.TraceFile);
  MapFile = Prepare(Options.MapFile);
  ChartFile = Prepare(Options.ChartFile);
}

TStudyOutput::~TStudyOutput() {
  // This must come before the members are destroyed, as StdoutFile is still the target until then.
  // It also drops bytes pending for that file, which would otherwise reach the real standard
  // output.
  SendStandardOutputTo(nullptr);
  SummarizeStandardOutput(true);
}

std::map<std::string, TContentSummary> TStudyOutput::FileContents() const {
  std::map<std::string, TContentSummary> Contents;
  for (std::size_t I = 0; I < TrialFiles.size(); ++I) Contents[Options.TrialFiles[I].Path] = TrialFiles[I]->Content();
  return Contents;
}

void TStudyOutput::Put(const TSink& Sink, std::string_view Text) {
  if (Sink.File)
    Sink.File->Write(Text);
  else
    PutStandardOutput(Text);
}

void TStudyOutput::StudyStarted(std::int64_t TrialCount) {
  Total = TrialCount;
  // Headers for files were written in the constructor, so only the sinks on standard output are
  // left.
  for (const TSink& Sink : Sinks)
    if (!Sink.File) Put(Sink, Sink.Writer.Start());
}

void TStudyOutput::TrialDone(const TTrialRecord& Record) {
  for (std::size_t I = 0; I < Sinks.size(); ++I) Put(Sinks[I], Sinks[I].Writer.Trial(Record.OutputLines[I]));
  // Sharing the state keeps only the newest trial's alive here, and none when neither file was
  // asked for.
  if (!Options.SceneFile.empty() || !Options.RegionSvgFile.empty()) LastScene = Record.State;
  // Trial numbers count from 0, so trial 0 is shown as 1 done.
  Progress.Show(Record.Trial + 1, Total);
}

void TStudyOutput::Finish(const TStudyResult& Result) {
  for (const TSink& Sink : Sinks) Put(Sink, Sink.Writer.Finish());
  // The flush must come before StdoutFile is completed below, or the last partial block would be
  // missing from it.
  FlushStandardOutput();
  if (Result.Final) {
    const TFormControls& Form = *Result.Final;
    if (ListingFile) WriteLines(*ListingFile, Form.Memo5);
    if (TraceFile) WriteLines(*TraceFile, Form.Memo1);
    if (MapFile) WriteBitmap(*MapFile, Form.Map);
    if (ChartFile && Form.Chart) WriteBitmap(*ChartFile, *Form.Chart);
  }
  if (ChartFile && !(Result.Final && Result.Final->Chart)) {
    std::fputs("talvenor-cli: no trial ran, so there is no chart to write\n", stderr);
    // A reset pointer is null, so the list of files below passes it over and nothing is renamed
    // over the target.
    ChartFile.reset();  // the old chart, if any, stays
  }
  if (SceneFile) {
    if (LastScene) {
      SceneFile->Write(SceneText(*LastScene));
    } else {
      std::fputs("talvenor-cli: no trial ran, so there is no scene to write\n", stderr);
      SceneFile.reset();  // the old scene, if any, stays
    }
  }
  if (RegionSvgFile) {
    if (LastScene) {
      RegionSvgFile->Write(TrialRegionSvg(*LastScene));
    } else {
      std::fputs("talvenor-cli: no trial ran, so there is no region to draw\n", stderr);
      RegionSvgFile.reset();  // the old picture, if any, stays
    }
  }
  std::vector<TOutputFile*> Files;
  for (auto& File : TrialFiles) Files.push_back(File.get());
  for (auto* File : {&StdoutFile, &SceneFile, &RegionSvgFile, &ListingFile, &TraceFile, &MapFile, &ChartFile})
    if (*File) Files.push_back(File->get());
  // Two separate loops, so that a file that fails to complete throws before any target has been
  // replaced.
  for (TOutputFile* File : Files) File->Complete();
  for (TOutputFile* File : Files) File->Commit();
}

}  // namespace talvenor
