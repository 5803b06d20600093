// A drag in the explorer: the scene computed at each position of the query
// point moving across 5000 objects, the compute behind every update the view
// shows. Closes with the updates a second each radius allows, against the 30
// a drag needs to look live.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/explorer_drag.h"
#include "bench/ratio_report.h"

namespace talvenor {
namespace {

constexpr int DragSteps = 64;  // positions along the drag, visited in turn
constexpr double LiveUpdatesPerSecond = 30;

// The drag runs from the trial's query point 30 units to the right and up.
void Drag(benchmark::State& Bench, double Radius, TScenePart Part) {
  TExplorerModel Model = DragModel(Radius);
  if (Part) Model.SetPart(Part, true);
  const TDataPoint From = Model.Input().Query;
  int Step = 0;
  for (auto _ : Bench) {
    const double Along = 30.0 * (Step++ % DragSteps) / DragSteps;
    Model.SetQuery({From.X + Along, From.Y + Along / 2});
    auto Scene = ComputeExplorerScene(Model.Input());
    benchmark::DoNotOptimize(Scene->Region.Area);
  }
}

void PrintRates(const TTimings& T) {
  std::printf("\nexplorer drag, %d objects (seed %u): updates a second (live from %.0f)\n", DragObjects, GridSeed,
              LiveUpdatesPerSecond);
  for (const char* Name : {"Drag", "DragWithExactEnds", "DragWithTrack"})
    for (double Radius : DragRadii)
      if (T.Has(DragLabel(Name, Radius)))
        std::printf("  %-18s radius %-3g %8.1f\n", Name, Radius, 1.0 / T.Of(DragLabel(Name, Radius)));
}

void RegisterAll() {
  for (double Radius : DragRadii) {
    benchmark::RegisterBenchmark(DragLabel("Drag", Radius).c_str(), Drag, Radius, nullptr)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(DragLabel("DragWithExactEnds", Radius).c_str(), Drag, Radius, &TExplorerInput::WithExactEnds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(DragLabel("DragWithTrack", Radius).c_str(), Drag, Radius, &TExplorerInput::WithTrack)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) { return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRates); }
