// The headless trial against its floor and against the literal sweep, and the
// exact boundaries against a plain trial. The floor is what every trial must
// do whatever its sweep: place objects and query, evaluate the start answer,
// format the row. A trial here is what a study's worker does for it: compute
// it without pixels on a state used again, and format its row (and, for
// --exact, its exact-boundary lines). The ratios close the report; all come
// from the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "procedure/reports.h"
#include "procedure/study_reports.h"
#include "procedure/trial_procedure.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"
#include "trial/trial_setup.h"

namespace talvenor {
namespace {

std::string Label(int Objects, double Radius) {
  char Text[48];
  std::snprintf(Text, sizeof Text, "/%d/r%g", Objects, Radius);
  return Text;
}

TTrialInputs Inputs(int Objects, double Radius) {
  TTrialInputs In;
  In.SeedText = std::to_string(GridSeed);
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.17g", Radius);
  In.RadiusText = Text;
  In.ObjectsText = std::to_string(Objects);
  return In;
}

// The floor: placement, the start answer and the row's formatting, on a state
// used again. The row is the trial's own (formatting costs by the digits: the
// zeros before a sweep format in a fraction of the time).
void Floor(benchmark::State& Bench, int Objects, double Radius) {
  auto State = std::make_unique<TTrialState>();
  TTrialInputs In = Inputs(Objects, Radius);
  TTrialState Row = PrepareTrial(GridSeed, Objects, Radius);
  TNoTrail Trail;
  SweepFast(Row, Trail);
  for (auto _ : Bench) {
    State->Reset();
    TRandomSource Random;
    Random.SeedFromText(In.SeedText);
    ReadRadius(*State, In.RadiusText);
    ReadObjectCount(*State, In.ObjectsText);
    PlaceObjectsAndQuery(*State, Random);
    ComputeStartSignature(*State);
    benchmark::DoNotOptimize(ResultRow(Row));
  }
}

// The stages of the floor one by one, for the profile.
void Placement(benchmark::State& Bench, int Objects, double Radius) {
  auto State = std::make_unique<TTrialState>();
  TTrialInputs In = Inputs(Objects, Radius);
  for (auto _ : Bench) {
    TRandomSource Random;
    Random.SeedFromText(In.SeedText);
    ReadRadius(*State, In.RadiusText);
    ReadObjectCount(*State, In.ObjectsText);
    PlaceObjectsAndQuery(*State, Random);
    benchmark::DoNotOptimize(State->Objects.data());
  }
}

void StartAnswer(benchmark::State& Bench, int Objects, double Radius) {
  TTrialState State = PrepareTrial(GridSeed, Objects, Radius);
  for (auto _ : Bench) {
    ComputeStartSignature(State);
    benchmark::DoNotOptimize(State.StartSignature.data());
  }
}

void Formatting(benchmark::State& Bench, int Objects, double Radius) {
  TTrialState State = PrepareTrial(GridSeed, Objects, Radius);
  TNoTrail Trail;
  SweepFast(State, Trail);
  for (auto _ : Bench) benchmark::DoNotOptimize(ResultRow(State));
}

void SweepOnly(benchmark::State& Bench, TSweepKind Kind, int Objects, double Radius) {
  const TTrialState Prepared = PrepareTrial(GridSeed, Objects, Radius);
  auto State = std::make_unique<TTrialState>(Prepared);
  TNoTrail Trail;
  for (auto _ : Bench) {
    Sweep(Kind, *State, Trail);
    benchmark::DoNotOptimize(State->SafeDist.data());
  }
}

// A study worker's trial: computed, its row formatted, and with Exact its
// exact-boundary lines as --exact writes them.
void Trial(benchmark::State& Bench, int Objects, double Radius, bool Exact) {
  auto State = std::make_shared<TTrialState>();
  const TTrialInputs Prepared = Inputs(Objects, Radius);
  const TExactBoundaryOutput ExactFile;
  TSweepWorkspace Workspace;  // a worker's, used again by each of its trials
  for (auto _ : Bench) {
    State->Reset();
    TTrialInputs In = Prepared;
    TTrialRecord Record;
    TTrialStage Stage;
    ComputeTrial(In, Record.RandomAfterTrial, *State, Stage, &Workspace);
    Record.Row = ResultRow(*State);
    Record.State = State;
    if (Exact) {
      TTrialContext Context(Record);
      Record.OutputLines.push_back(ExactFile.TrialLines(Context));
    }
    benchmark::DoNotOptimize(Record.Row.data());
  }
}

struct TCase {
  int Objects;
  double Radius;
};
const std::vector<TCase> ExactCases = {{200, 0.001}, {200, 0.1}, {200, 1},  {200, 10},  {200, 50},
                                       {5000, 0.001}, {5000, 0.1}, {5000, 1}, {5000, 10}, {5000, 50}};
const std::vector<TCase> LiteralCases = {{5000, 0.001}, {200, 10}};
const std::vector<TCase> FloorCases = {{5000, 0.001}, {5000, 0.1}, {5000, 10}, {200, 10}};

void PrintRatios(const TTimings& T) {
  double Load[1] = {0};
  getloadavg(Load, 1);
  std::printf("\nratios in this run (seed %u, load average %.1f at the end)\n", GridSeed, Load[0]);
  for (const TCase& C : LiteralCases) {
    const std::string Key = Label(C.Objects, C.Radius);
    if (T.Has("Literal" + Key) && T.Has("Trial" + Key))
      std::printf("  literal sweep / headless trial%-16s %12.0fx  (goal %s)\n", Key.c_str(),
                  T.Ratio("Literal" + Key, "Trial" + Key), C.Objects == 5000 ? ">= 100000x" : ">= 150x");
  }
  for (const TCase& C : FloorCases) {
    const std::string Key = Label(C.Objects, C.Radius);
    if (!T.Has("Floor" + Key) || !T.Has("Trial" + Key)) continue;
    std::printf("  headless trial / floor%-24s %12.2fx%s\n", Key.c_str(), T.Ratio("Trial" + Key, "Floor" + Key),
                C.Objects == 5000 && C.Radius < 0.01 ? "  (goal <= 1.5x)" : "");
    std::printf("    us: trial %.1f = placement %.1f + start answer %.1f + sweep %.1f + formatting %.1f + rest\n",
                T.Of("Trial" + Key) * 1e6, T.Of("Placement" + Key) * 1e6, T.Of("StartAnswer" + Key) * 1e6,
                T.Of("FastSweep" + Key) * 1e6, T.Of("Formatting" + Key) * 1e6);
  }
  for (const TCase& C : ExactCases) {
    const std::string Key = Label(C.Objects, C.Radius);
    if (T.Has("ExactTrial" + Key) && T.Has("Trial" + Key))
      std::printf("  --exact trial / plain trial%-19s %12.2fx  (goal <= 3x)\n", Key.c_str(),
                  T.Ratio("ExactTrial" + Key, "Trial" + Key));
  }
}

void RegisterAll() {
  for (const TCase& C : ExactCases) {
    const std::string Key = Label(C.Objects, C.Radius);
    benchmark::RegisterBenchmark(("Trial" + Key).c_str(), Trial, C.Objects, C.Radius, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ExactTrial" + Key).c_str(), Trial, C.Objects, C.Radius, true)->Unit(benchmark::kMicrosecond);
  }
  for (const TCase& C : FloorCases) {
    const std::string Key = Label(C.Objects, C.Radius);
    benchmark::RegisterBenchmark(("Floor" + Key).c_str(), Floor, C.Objects, C.Radius)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Placement" + Key).c_str(), Placement, C.Objects, C.Radius)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("StartAnswer" + Key).c_str(), StartAnswer, C.Objects, C.Radius)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("FastSweep" + Key).c_str(), SweepOnly, TSweepKind::Fast, C.Objects, C.Radius)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Formatting" + Key).c_str(), Formatting, C.Objects, C.Radius)->Unit(benchmark::kMicrosecond);
  }
  for (const TCase& C : LiteralCases)
    benchmark::RegisterBenchmark(("Literal" + Label(C.Objects, C.Radius)).c_str(), SweepOnly, TSweepKind::Reference,
                                 C.Objects, C.Radius)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) { return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios); }
