// The kNN query's trial (its fast sweep) and its exact cell at 5000 objects,
// against the range query's trial and region of the same answer size (the
// radius whose disc holds K objects at the trial's density), and the kNN
// sweep against the literal one; a closing table of the ratios.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/ratio_report.h"
#include "region/knn_cell.h"
#include "region/safe_region.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

constexpr std::uint32_t BenchSeed = GridSeed;
constexpr int Objects = 5000;
const int Ks[] = {1, 10, 100};

// The radius whose disc holds K objects on average: density * pi r^2 = K.
double RadiusOfAnswerSize(int K) {
  const double Density = Objects / (DataSpaceSize * DataSpaceSize);
  return std::sqrt(K / (std::acos(-1.0) * Density));
}

std::unique_ptr<TTrialState> Trial(int K, bool Nearest) {
  return std::make_unique<TTrialState>(Nearest ? PrepareNearestTrial(BenchSeed, Objects, K)
                                               : PrepareTrial(BenchSeed, Objects, RadiusOfAnswerSize(K)));
}

void Sweep(benchmark::State& Bench, int K, bool Nearest, TSweepKind Kind) {
  const auto State = Trial(K, Nearest);
  TNoTrail Trail;
  for (auto _ : Bench) {
    talvenor::Sweep(Kind, *State, Trail);
    benchmark::DoNotOptimize(State->SafeDist.data());
  }
  Bench.counters["answer"] = static_cast<double>(std::count(State->StartSignature.begin(), State->StartSignature.end(), '1'));
}

void NearestCell(benchmark::State& Bench, int K) {
  const auto State = Trial(K, true);
  for (auto _ : Bench) benchmark::DoNotOptimize(ComputeNearestCell(*State).Area);
  const TNearestCell Cell = ComputeNearestCell(*State);
  Bench.counters["guards"] = static_cast<double>(Cell.Guards.size());
  Bench.counters["looked_at"] = Cell.ObjectsLookedAt;
}

void RangeRegion(benchmark::State& Bench, int K) {
  const auto State = Trial(K, false);
  for (auto _ : Bench) benchmark::DoNotOptimize(ComputeSafeRegion(*State).Area);
  Bench.counters["guards"] = static_cast<double>(ComputeSafeRegion(*State).Guards.size());
}

std::string Name(const char* What, int K) { return std::string(What) + "/" + std::to_string(K); }

void PrintRatios(const TTimings& T) {
  std::printf("\n%d objects, seed %u; the range query at the radius holding K objects\n", Objects, BenchSeed);
  std::printf("  K     knn sweep/range sweep  knn cell/range region  literal/fast knn sweep\n");
  for (int K : Ks)
    std::printf("  %-5d %-22.3f %-22.3f %.1f\n", K, T.Ratio(Name("NearestSweep", K), Name("RangeSweep", K)),
                T.Ratio(Name("NearestCell", K), Name("RangeRegion", K)),
                T.Ratio(Name("NearestLiteralSweep", K), Name("NearestSweep", K)));
}

void RegisterAll() {
  for (int K : Ks) {
    benchmark::RegisterBenchmark(Name("NearestSweep", K).c_str(), Sweep, K, true, TSweepKind::Fast)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name("RangeSweep", K).c_str(), Sweep, K, false, TSweepKind::Fast)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name("NearestCell", K).c_str(), NearestCell, K)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name("RangeRegion", K).c_str(), RangeRegion, K)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name("NearestLiteralSweep", K).c_str(), Sweep, K, true, TSweepKind::Reference)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) { return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios); }
