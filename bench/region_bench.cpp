// The exact safe region against the fast sweep of the same trials, with a
// closing table of the ratio region / sweep: uniform trials from lone holes
// (radius 0.1) through crowds of small clusters (0.3 to 0.7) to one cell,
// and the crowds where the region's cost used to explode (5000 objects in a
// 10 x 10 corner at radius 10, five tight clusters, skewed coordinates with
// their near-coincident circles, where the walk asks each circle's Delaunay
// neighbours only).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "region/safe_region.h"
#include "scene/distribution.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

constexpr std::uint32_t BenchSeed = GridSeed;
constexpr int Objects = 5000;

// Every object uniform in [90, 100]^2.
class TCornerPlacer final : public TObjectPlacer {
 public:
  void Place(std::span<TDataPoint> Points, TRandomSource& Random) const override {
    for (TDataPoint& P : Points) {
      P.X = static_cast<double>(90 + Random.NextReal() * 10);
      P.Y = static_cast<double>(90 + Random.NextReal() * 10);
    }
  }
};

struct TScene {
  std::string Name;
  double Radius;
  std::shared_ptr<const TObjectPlacer> Placer;  // uniform when null
};

const std::vector<TScene>& Scenes() {
  static const std::vector<TScene> All = {
      {"uniform/0.1", 0.1, nullptr},
      {"uniform/0.3", 0.3, nullptr},
      {"uniform/0.5", 0.5, nullptr},
      {"uniform/0.7", 0.7, nullptr},
      {"uniform/1", 1, nullptr},
      {"uniform/10", 10, nullptr},
      {"corner/10", 10, std::make_shared<TCornerPlacer>()},
      {"clusters:5:1/3", 3, ParseDistribution("clusters:5:1")},
      {"skewed:10/1", 1, ParseDistribution("skewed:10")},
      {"skewed:100/1", 1, ParseDistribution("skewed:100")},
  };
  return All;
}

std::unique_ptr<TTrialState> Prepared(const TScene& Scene) {
  return std::make_unique<TTrialState>(PrepareTrial(BenchSeed, Objects, Scene.Radius, Scene.Placer.get()));
}

void FastSweep(benchmark::State& Bench, const TScene& Scene) {
  auto State = Prepared(Scene);
  TNoTrail Trail;
  for (auto _ : Bench) {
    SweepFast(*State, Trail);
    benchmark::DoNotOptimize(State->SafeDist.data());
  }
}

void Region(benchmark::State& Bench, const TScene& Scene) {
  const auto State = Prepared(Scene);
  for (auto _ : Bench) {
    TSafeRegion Result = ComputeSafeRegion(*State);
    benchmark::DoNotOptimize(Result.Area);
  }
  const TSafeRegion Result = ComputeSafeRegion(*State);
  Bench.counters["holes"] = Result.Holes;
  Bench.counters["guards"] = static_cast<double>(Result.Guards.size());
}

// Region time / sweep time for each scene.
void PrintRatios(const TTimings& T) {
  std::printf("\nregion / fast sweep, %d objects, same trials (seed %u)\n", Objects, BenchSeed);
  for (const TScene& Scene : Scenes())
    if (T.Has("Region/" + Scene.Name) && T.Has("FastSweep/" + Scene.Name))
      std::printf("  %-16s %.3f\n", Scene.Name.c_str(), T.Ratio("Region/" + Scene.Name, "FastSweep/" + Scene.Name));
}

void RegisterAll() {
  for (const TScene& Scene : Scenes()) {
    benchmark::RegisterBenchmark(("FastSweep/" + Scene.Name).c_str(), FastSweep, Scene)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Region/" + Scene.Name).c_str(), Region, Scene)->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) { return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios); }
