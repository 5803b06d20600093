// Does the window keep up with the core? The same batch (1000 trials, 200
// objects, radius 10) run by clicking "Run Trials" until its rows are shown,
// and by the command line's study with one thread; then the ratio.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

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

// Showing the batch's rows: a thousand rows of 361 distances laid into the
// rows memo of a shown window.
void ShowRows(benchmark::State& Bench) {
  TFormControls Form = BatchTyped();
  Button1Click(Form);
  TForm1 Window;
  Window.show();
  QApplication::processEvents();
  auto* Rows = Window.findChild<TMemo*>(QStringLiteral("Memo3"));
  for (auto _ : Bench) {
    Bench.PauseTiming();
    Rows->ShowLines({});
    QApplication::processEvents();
    Bench.ResumeTiming();
    Rows->ShowLines(Form.Memo3);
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
}

void RegisterAll() {
  benchmark::RegisterBenchmark("WindowBatch", WindowBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("ModelBatch", ModelBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("ShowRows", ShowRows)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("CoreBatch", CoreBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios);
}
