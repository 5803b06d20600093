// Does the window keep up with the core? The same batch (1000 trials, 200
// objects, radius 10) run by clicking "Run Trials" until its rows are shown,
// and by the command line's study with one thread; then the ratio.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "app/form1.h"
#include "app/memo.h"
#include "bench/ratio_report.h"
#include "bench/window_batch.h"
#include "procedure/study.h"
#include "procedure/trial_procedure.h"

namespace talvenor {
namespace {

const char* const Trials = "1000";
const char* const Objects = "200";
const char* const Radius = "10";
const char* const Seed = "42";


void WindowBatch(benchmark::State& Bench) { ClickWindowBatch(Bench, Trials, Objects, Radius, Seed); }

// The same batch on the window's headless model alone: the trials computed
// and the last presented, with no widget shown.
TFormControls BatchTyped() {
  TFormControls Form;
  Form.Edit_numtrials = Trials;
  Form.Edit_queries = Objects;
  Form.Edit_radius = Radius;
  Form.Edit1_random = Seed;
  FormCreate(Form);
  return Form;
}

void ModelBatch(benchmark::State& Bench) {
  for (auto _ : Bench) {
    TFormControls Form = BatchTyped();
    Button1Click(Form);
    benchmark::DoNotOptimize(Form.Memo3.data());
  }
}

// The batch's rows and the empty rows memo of a shown window, for each
// iteration of laying them in.
class TRowsMemo {
 public:
  TRowsMemo() : Form(BatchTyped()) {
    Button1Click(Form);
    Window.show();
    QApplication::processEvents();
    Memo = Window.findChild<TMemo*>(QStringLiteral("Memo3"));
  }
  /// Empties the memo again, outside the timing.
  TMemo* Emptied(benchmark::State& Bench) {
    Bench.PauseTiming();
    Memo->ShowLines({});
    QApplication::processEvents();
    Bench.ResumeTiming();
    return Memo;
  }
  TFormControls Form;

 private:
  TForm1 Window;
  TMemo* Memo = nullptr;
};

// Showing the batch's rows: a thousand rows of 361 distances laid into the
// rows memo of a shown window at once.
void ShowRows(benchmark::State& Bench) {
  TRowsMemo Rows;
  for (auto _ : Bench) {
    Rows.Emptied(Bench)->ShowLines(Rows.Form.Memo3);
    QApplication::processEvents();
  }
}

// The same rows as a batch lays them in while it runs: in parts, into the
// held memo, which is then released. This is the GUI thread's work beside
// the batch's thread; only the release is left for the batch's end.
void HoldRows(benchmark::State& Bench) {
  TRowsMemo Rows;
  constexpr std::size_t Part = 75;  // about the rows of a take, 20 ms of trials of 200 objects
  const std::span<const std::string> All(Rows.Form.Memo3);
  for (auto _ : Bench) {
    TMemo* Memo = Rows.Emptied(Bench);
    Memo->Hold();
    for (std::size_t From = 0; From < All.size(); From += Part)
      Memo->AppendLines(All.subspan(From, std::min(Part, All.size() - From)));
    Memo->Release();
    QApplication::processEvents();
  }
}

class TDiscard final : public TStudyObserver {
 public:
  void TrialDone(const TTrialRecord& Record) override { benchmark::DoNotOptimize(Record.Row.data()); }
};

void CoreBatch(benchmark::State& Bench) {
  TStudySettings Settings;
  Settings.TrialsText = Trials;
  Settings.ObjectsText = Objects;
  Settings.RadiusText = Radius;
  Settings.SeedText = Seed;
  Settings.Threads = 1;
  for (auto _ : Bench) {
    TDiscard Rows;
    RunStudy(Settings, Rows);
  }
}

void PrintRatios(const TTimings& T) {
  std::printf("\nwindow / command line (one thread): %.2f\n", T.Ratio("WindowBatch", "CoreBatch"));
  std::printf("  the model's batch / command line:  %.2f\n", T.Ratio("ModelBatch", "CoreBatch"));
  std::printf("  window / the model's batch:        %.2f\n", T.Ratio("WindowBatch", "ModelBatch"));
  std::printf("  showing the rows / command line:   %.2f\n", T.Ratio("ShowRows", "CoreBatch"));
  std::printf("  the rows laid in held / command line: %.2f (beside the batch)\n", T.Ratio("HoldRows", "CoreBatch"));
}

void RegisterAll() {
  benchmark::RegisterBenchmark("WindowBatch", WindowBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("ModelBatch", ModelBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("ShowRows", ShowRows)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("HoldRows", HoldRows)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("CoreBatch", CoreBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios);
}
