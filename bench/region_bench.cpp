// The exact safe region against the fast sweep of the same trials, with a
// closing table of the ratio region / sweep.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "region/safe_region.h"
#include "trial/sweep.h"
#include "tests/scenarios/scenarios.h"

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

// Prints, after the usual report, region time / sweep time for each radius.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  TRatioReporter() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs) Seconds[R.run_name.function_name] = R.real_accumulated_time / static_cast<double>(R.iterations);
    ConsoleReporter::ReportRuns(Runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nregion / fast sweep, %d objects, same trials (seed %u)\n", Objects, BenchSeed);
    for (double Radius : Radii) {
      auto R = Seconds.find("Region/" + Label(Radius)), S = Seconds.find("FastSweep/" + Label(Radius));
      if (R == Seconds.end() || S == Seconds.end()) continue;
      std::printf("  radius %-5s %.3f\n", Label(Radius).c_str(), R->second / S->second);
    }
  }

 private:
  std::map<std::string, double> Seconds;
};

void RegisterAll() {
  for (double Radius : Radii) {
    benchmark::RegisterBenchmark(("FastSweep/" + Label(Radius)).c_str(), FastSweep, Radius)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Region/" + Label(Radius)).c_str(), Region, Radius)->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  talvenor::RegisterAll();
  talvenor::TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
}
