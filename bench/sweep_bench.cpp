// The fast sweep against the reference on the trials of the benchmark grid
// (which the differential test holds to the reference), and whole trials,
// with a closing table of the ratio reference / fast.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/ratio_report.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"
#include "procedure/trial_procedure.h"

namespace talvenor {
namespace {

// Times the sweep alone, reference and fast, on each trial of the benchmark grid, and whole trials
// driven through the form's controls. RegisterAll gives each run a name made of its kind, object
// count and radius, and PrintRatios builds the same names again to look up the times, so the two
// must spell them alike. Preparing the trial stays outside the timed loops; each sweep then runs
// again on the same state.
void Sweep(benchmark::State& Bench, TSweepKind Kind, int Objects, double Radius) {
  const TTrialState Prepared = PrepareTrial(GridSeed, Objects, Radius);
  TNoTrail Trail;
  auto State = std::make_unique<TTrialState>(Prepared);
  for (auto _ : Bench) {
    // Qualified because this function has the same name: the call reaches the sweep declared in
    // talvenor itself, not the one in the unnamed namespace.
    talvenor::Sweep(Kind, *State, Trail);
    benchmark::DoNotOptimize(State->SafeDist.data());
  }
}

void WholeTrial(benchmark::State& Bench, int Objects, double Radius) {
  TFormControls Form;
  Form.Edit1_random = std::to_string(GridSeed);
  Form.Edit_queries = std::to_string(Objects);
  // std::to_string writes six decimals, so 0.1 is typed as "0.100000"; a radius below that
  // precision would be typed as zero.
  Form.Edit_radius = std::to_string(Radius);
  FormCreate(Form);
  for (auto _ : Bench) {
    Cmd_startClick(Form);
    Form.Memo3.clear();
  }
}

std::string Label(double Radius) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%g", Radius);
  return Text;
}

// Reference time / fast time for each trial of the grid.
void PrintRatios(const TTimings& T) {
  std::printf("\nreference / fast, same trials (seed %u)\n%8s", GridSeed, "objects");
  for (double Radius : GridRadii) std::printf("  radius %-6g", Radius);
  std::printf("\n");
  for (int Objects : GridCounts) {
    std::printf("%8d", Objects);
    for (double Radius : GridRadii) {
      // Must match the key in RegisterAll: 200 objects and radius 0.1 give "/200/0.1".
      const std::string Key = "/" + std::to_string(Objects) + "/" + Label(Radius);
      if (T.Has("Reference" + Key) && T.Has("Fast" + Key))
        std::printf("  %-13.0f", T.Ratio("Reference" + Key, "Fast" + Key));
      else
        std::printf("  %-13s", "-");
    }
    std::printf("\n");
  }
}

void RegisterAll() {
  for (int Objects : GridCounts)
    for (double Radius : GridRadii) {
      const std::string Key = "/" + std::to_string(Objects) + "/" + Label(Radius);
      // A minimum time of 0.2 s, under the library's default, shortens the slow reference runs.
      benchmark::RegisterBenchmark(("Reference" + Key).c_str(), Sweep, TSweepKind::Reference, Objects, Radius)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2);
      benchmark::RegisterBenchmark(("Fast" + Key).c_str(), Sweep, TSweepKind::Fast, Objects, Radius)
          ->Unit(benchmark::kMicrosecond);
    }
  for (int Objects : {200, 5000})
    for (double Radius : {0.1, 10.0})
      benchmark::RegisterBenchmark(("WholeTrial/" + std::to_string(Objects) + "/" + Label(Radius)).c_str(),
                                   WholeTrial, Objects, Radius)
          ->Unit(benchmark::kMicrosecond);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) { return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios); }
