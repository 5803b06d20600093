// Moving clients against the trial's own fast sweep on the same trials: the
// whole track (path, answer changes, the four clients), and the path with its
// answer changes alone, with a closing table of the ratios track / sweep.
// Then whole studies, one thread: the same trials with --track waypoint
// --moves against the plain study, whose ratio the track's cost is held to.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/ratio_report.h"
#include "motion/track.h"
#include "motion/track_report.h"
#include "procedure/study.h"
#include "scene/distribution.h"
#include "scene/points_file.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

// Times three layers of work on seeded trials: the fast sweep, the track of moving clients, and
// whole studies with and without the moves output. RegisterAll names the runs and PrintRatios
// divides the times it finds under those names, with the sweep or the plain study as the divisor.
// Both sides of a ratio use BenchSeed with the same objects and radius, so they work on the same
// trials. Trials, points and settings are prepared before the timed loops.
constexpr std::uint32_t BenchSeed = 20261222;
const int Counts[] = {200, 5000};
const double Radii[] = {1, 10};
const TPathKind Kinds[] = {TPathKind::Line, TPathKind::Waypoint, TPathKind::Walk};

TSeededTrial Prepare(int Objects, double Radius) { return SeededTrial(BenchSeed, Objects, Radius); }

void SweepOnly(benchmark::State& Bench, int Objects, double Radius) {
  // Not const, unlike in the two track benchmarks, because the sweep writes its distances into the
  // state.
  TSeededTrial P = Prepare(Objects, Radius);
  TNoTrail Trail;
  for (auto _ : Bench) {
    SweepFast(*P.State, Trail);
    benchmark::DoNotOptimize(P.State->SafeDist.data());
  }
}

void WholeTrack(benchmark::State& Bench, TPathKind Kind, int Objects, double Radius) {
  // Const, so that every iteration starts from the same random source and travels the same path.
  const TSeededTrial P = Prepare(Objects, Radius);
  TTrackSettings Settings;
  Settings.Kind = Kind;
  // The clients as a study runs them: the path streamed, no contacts kept.
  for (auto _ : Bench)
    benchmark::DoNotOptimize(
        RunClients(*P.State, TrackPath(*P.State, P.Random, Settings), Settings, TContactsKept::No).Runs.data());
}

void ChangesOnly(benchmark::State& Bench, TPathKind Kind, int Objects, double Radius) {
  const TSeededTrial P = Prepare(Objects, Radius);
  // Built once before the timing, whereas WholeTrack calls TrackPath in every iteration. The
  // object grid below is made anew inside the loop and so is part of the time.
  const TPathSource Path(Kind, P.State->QueryX, P.State->QueryY, 100, 5, P.Random);
  for (auto _ : Bench) benchmark::DoNotOptimize(AnswerEvents(TrialObjectGrid(*P.State), Path).data());
}

// A study case: its objects (a count, or every point of a file of FilePoints
// uniform points) and radius, and how many trials a run takes.
struct TStudyCase {
  // Ends the benchmark's name, as in "Study/plain/200/r5", and is the key by which PrintRatios
  // finds it.
  std::string Name;
  int Objects = 0;
  // Kept as text because the study's settings take texts.
  const char* Radius = "";
  // Also the divisor that turns a run's time into the time of one trial.
  int Trials = 0;
  bool FromFile = false;
};
constexpr int FilePoints = 100000;
const TStudyCase StudyCases[] = {{"200/r0.5", 200, "0.5", 40},       {"200/r5", 200, "5", 20},
                                 {"5000/r10", 5000, "10", 4},         {"5000/r20", 5000, "20", 2},
                                 {"100000/r0.1", FilePoints, "0.1", 1, true}};

class TDiscard final : public TStudyObserver {
 public:
  void TrialDone(const TTrialRecord& Record) override { benchmark::DoNotOptimize(Record.OutputLines.data()); }
};

std::shared_ptr<const TObjectPlacer> FilePlacer() {
  // A static local, so the points are generated on the first call and shared by every later study.
  // That call comes from StudyOf, before the timed loop. The false makes the placer take every
  // point, as the command line does without --objects.
  static const auto Placer = [] {
    auto Points = std::make_shared<TPoints>(static_cast<std::size_t>(FilePoints));
    TRandomSource Random;
    Random.Seed(BenchSeed + 1);
    ParseDistribution("uniform")->Place(*Points, Random);
    return std::make_shared<TFilePlacer>(std::move(Points), false, "bench");
  }();
  return Placer;
}

TStudySettings StudyOf(const TStudyCase& Case, bool Moves) {
  TStudySettings Settings;
  Settings.ObjectsText = std::to_string(Case.Objects);
  Settings.RadiusText = Case.Radius;
  Settings.TrialsText = std::to_string(Case.Trials);
  Settings.SeedText = std::to_string(BenchSeed);
  // Trial k gets BenchSeed + k, so the 40 trials of the first case use seeds 20261222 to 20261261,
  // the same with and without moves.
  Settings.SeedStep = 1;
  if (Case.FromFile) Settings.ObjectPlacer = FilePlacer();
  if (Moves) {
    auto Track = std::make_shared<TTrackStudy>();
    Track->Settings.Kind = TPathKind::Waypoint;
    Settings.TrialOutputs = {std::make_shared<TMovesOutput>(Track)};
  }
  return Settings;
}

void RunStudyBench(benchmark::State& Bench, const TStudyCase& Case, bool Moves) {
  const TStudySettings Settings = StudyOf(Case, Moves);
  for (auto _ : Bench) {
    TDiscard Output;
    RunStudy(Settings, Output);
  }
}

// Used both to register and to look up: 5000 objects and radius 10 give "/5000/10".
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
  // Starts at 0, which is what gets printed if the system gives no load average.
  double Load[1] = {0};
  getloadavg(Load, 1);
  std::printf("\n--track waypoint --moves / plain study of the same trials, one thread (load average %.1f)\n", Load[0]);
  // T.Of is in seconds: a run of 2 s over 40 trials prints 2 * 1000 / 40 = 50 ms a trial.
  for (const TStudyCase& Case : StudyCases)
    if (T.Has("Study/moves/" + Case.Name))
      std::printf("  %-14s %9.1fx  %10.2f ms a trial with moves\n", Case.Name.c_str(),
                  T.Ratio("Study/moves/" + Case.Name, "Study/plain/" + Case.Name),
                  1e3 * T.Of("Study/moves/" + Case.Name) / Case.Trials);
}

void RegisterAll() {
  for (const TStudyCase& Case : StudyCases) {
    benchmark::RegisterBenchmark(("Study/plain/" + Case.Name).c_str(), RunStudyBench, Case, false)
        ->Unit(benchmark::kMillisecond);
    // One iteration only, so this side of the ratio rests on a single run, while the library
    // chooses the count for the plain study.
    benchmark::RegisterBenchmark(("Study/moves/" + Case.Name).c_str(), RunStudyBench, Case, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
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
