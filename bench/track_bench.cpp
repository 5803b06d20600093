// Moving clients against the trial's own fast sweep on the same trials: the
// whole track (path, answer changes, the four clients), and the path with its
// answer changes alone, with a closing table of the ratios track / sweep.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/ratio_report.h"
#include "motion/track.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

constexpr std::uint32_t BenchSeed = 20261222;
const int Counts[] = {200, 5000};
const double Radii[] = {1, 10};
const TPathKind Kinds[] = {TPathKind::Line, TPathKind::Waypoint, TPathKind::Walk};

TSeededTrial Prepare(int Objects, double Radius) { return SeededTrial(BenchSeed, Objects, Radius); }

void SweepOnly(benchmark::State& Bench, int Objects, double Radius) {
  TSeededTrial P = Prepare(Objects, Radius);
  TNoTrail Trail;
  for (auto _ : Bench) {
    SweepFast(*P.State, Trail);
    benchmark::DoNotOptimize(P.State->SafeDist.data());
  }
}

void WholeTrack(benchmark::State& Bench, TPathKind Kind, int Objects, double Radius) {
  const TSeededTrial P = Prepare(Objects, Radius);
  TTrackSettings Settings;
  Settings.Kind = Kind;
  for (auto _ : Bench) benchmark::DoNotOptimize(RunTrack(*P.State, P.Random, Settings).Runs.data());
}

void ChangesOnly(benchmark::State& Bench, TPathKind Kind, int Objects, double Radius) {
  const TSeededTrial P = Prepare(Objects, Radius);
  for (auto _ : Bench) {
    TRandomSource Random = P.Random;
    const TPath Path = MakePath(Kind, P.State->QueryX, P.State->QueryY, 100, 5, Random);
    benchmark::DoNotOptimize(AnswerEvents(TrialObjectGrid(*P.State), Path).data());
  }
}

std::string Key(int Objects, double Radius) {
  char Text[48];
  std::snprintf(Text, sizeof Text, "/%d/%g", Objects, Radius);
  return Text;
}

void PrintRatios(const TTimings& T) {
  std::printf("\ntime / fast sweep of the same trial (seed %u), track of length 100\n", BenchSeed);
  std::printf("%-10s %8s %7s %12s %12s\n", "path", "objects", "radius", "whole track", "changes only");
  for (TPathKind Kind : Kinds)
    for (int Objects : Counts)
      for (double Radius : Radii) {
        const std::string K = Key(Objects, Radius);
        const std::string Name = PathKindName(Kind);
        std::printf("%-10s %8d %7g %12.1f %12.2f\n", Name.c_str(), Objects, Radius, T.Ratio("Track/" + Name + K, "Sweep" + K),
                    T.Ratio("Changes/" + Name + K, "Sweep" + K));
      }
}

void RegisterAll() {
  for (int Objects : Counts)
    for (double Radius : Radii) {
      const std::string K = Key(Objects, Radius);
      benchmark::RegisterBenchmark(("Sweep" + K).c_str(), SweepOnly, Objects, Radius)->Unit(benchmark::kMicrosecond);
      for (TPathKind Kind : Kinds) {
        const std::string Name = PathKindName(Kind);
        benchmark::RegisterBenchmark(("Track/" + Name + K).c_str(), WholeTrack, Kind, Objects, Radius)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.1);
        benchmark::RegisterBenchmark(("Changes/" + Name + K).c_str(), ChangesOnly, Kind, Objects, Radius)
            ->Unit(benchmark::kMicrosecond);
      }
    }
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) { return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios); }
