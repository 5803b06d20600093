// The Explorer's view repainting at 5000 objects: during a query drag, with
// the objects and their circles laid down from the kept picture, and during an
// object drag, which draws them anew. Closes with the repaints a second each
// allows.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "app/explorer_view.h"
#include "bench/explorer_drag.h"
#include "bench/ratio_report.h"

namespace talvenor {
namespace {

constexpr int ViewPixels = 660;

// Each repaint follows a move: of the query point, or of object 0.
void Repaint(benchmark::State& Bench, double Radius, bool MoveObject) {
  TExplorerModel Model = DragModel(Radius);
  TExplorerView View(Model, [] {});
  View.resize(ViewPixels, ViewPixels);
  View.show();
  QApplication::processEvents();  // shown: a hidden widget does not paint
  View.Fit();
  View.SetScene(std::make_shared<const TExplorerScene>(*ComputeExplorerScene(Model.Input())));
  const TDataPoint From = MoveObject ? Model.Input().Objects[0] : Model.Input().Query;
  int Step = 0;
  for (auto _ : Bench) {
    const TDataPoint To{From.X + 0.01 * (Step % 64), From.Y};
    ++Step;
    if (MoveObject) Model.MoveObject(0, To); else Model.SetQuery(To);
    View.repaint();
  }
}

void PrintRates(const TTimings& T) {
  std::printf("\nexplorer view, %d objects (seed %u), %d pixels square: repaints a second\n", DragObjects, GridSeed, ViewPixels);
  for (const char* Name : {"QueryDrag", "ObjectDrag"})
    for (double Radius : DragRadii)
      if (T.Has(DragLabel(Name, Radius)))
        std::printf("  %-10s radius %-3g %8.1f\n", Name, Radius, 1.0 / T.Of(DragLabel(Name, Radius)));
}

void RegisterAll() {
  for (double Radius : DragRadii) {
    benchmark::RegisterBenchmark(DragLabel("QueryDrag", Radius).c_str(), Repaint, Radius, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(DragLabel("ObjectDrag", Radius).c_str(), Repaint, Radius, true)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRates);
}
