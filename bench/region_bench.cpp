// The exact safe region against the fast sweep of the same trials, with a
// closing table of the ratio region / sweep.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/ratio_report.h"
#include "region/safe_region.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

constexpr std::uint32_t BenchSeed = GridSeed;
constexpr int Objects = 5000;
const double Radii[] = {0.1, 1, 10};

std::string Label(double Radius) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%g", Radius);
  return Text;
}

void FastSweep(benchmark::State& Bench, double Radius) {
  auto State = std::make_unique<TTrialState>(PrepareTrial(BenchSeed, Objects, Radius));
  TNoTrail Trail;
  for (auto _ : Bench) {
    SweepFast(*State, Trail);
    benchmark::DoNotOptimize(State->SafeDist.data());
  }
}

void Region(benchmark::State& Bench, double Radius) {
  const auto State = std::make_unique<TTrialState>(PrepareTrial(BenchSeed, Objects, Radius));
  for (auto _ : Bench) {
    TSafeRegion Result = ComputeSafeRegion(*State);
    benchmark::DoNotOptimize(Result.Area);
  }
  const TSafeRegion Result = ComputeSafeRegion(*State);
  Bench.counters["holes"] = Result.Holes;
  Bench.counters["guards"] = static_cast<double>(Result.Guards.size());
}

// Region time / sweep time for each radius.
void PrintRatios(const TTimings& T) {
  std::printf("\nregion / fast sweep, %d objects, same trials (seed %u)\n", Objects, BenchSeed);
  for (double Radius : Radii)
    if (T.Has("Region/" + Label(Radius)) && T.Has("FastSweep/" + Label(Radius)))
      std::printf("  radius %-5s %.3f\n", Label(Radius).c_str(), T.Ratio("Region/" + Label(Radius), "FastSweep/" + Label(Radius)));
}

void RegisterAll() {
  for (double Radius : Radii) {
    benchmark::RegisterBenchmark(("FastSweep/" + Label(Radius)).c_str(), FastSweep, Radius)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Region/" + Label(Radius)).c_str(), Region, Radius)->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) { return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios); }
