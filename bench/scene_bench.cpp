// Trials on large object sets, as points files give them: the fast sweep and
// whole trials on 100,000 points, uniform and clustered, beside 5000 typed
// uniform objects; and reading a points file of 100,000 lines.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "scene/distribution.h"
#include "scene/points_file.h"
#include "tests/scenarios/scenarios.h"
#include "trial/object_placer.h"
#include "trial/sweep.h"
#include "procedure/trial_procedure.h"

namespace talvenor {
namespace {

constexpr std::uint32_t BenchSeed = 20261222;
constexpr int FilePoints = 100000;

// A points file's worth of points, placed once by Placer.
std::shared_ptr<const TFilePlacer> FileOf(const TObjectPlacer& Placer, int Count) {
  // Sized before placing, because the placer fills the points that are there. They are placed
  // while this function still holds them, then moved into the file placer.
  auto Points = std::make_shared<TPoints>(static_cast<std::size_t>(Count));
  TRandomSource Random;
  // One off the seed the trials use, so the points do not come from the same seed as the trials;
  // being fixed, it gives the same points in every run.
  Random.Seed(BenchSeed + 1);
  Placer.Place(*Points, Random);
  return std::make_shared<TFilePlacer>(std::move(Points), false, "bench");
}

// Null for "typed5000", which leaves the placing to the trial; any other kind must be a text
// ParseDistribution accepts, as its result is dereferenced unchecked.
std::shared_ptr<const TObjectPlacer> Scene(const std::string& Kind) {
  if (Kind == "typed5000") return nullptr;
  return FileOf(*ParseDistribution(Kind), FilePoints);
}

void FastSweep(benchmark::State& Bench, const std::string& Kind, double Radius) {
  const auto Placer = Scene(Kind);
  // Placing the points and preparing the trial stay outside the timed loop, which sweeps the same
  // state again and again.
  const TTrialState Prepared = PrepareTrial(BenchSeed, 5000, Radius, Placer.get());
  auto State = std::make_unique<TTrialState>(Prepared);
  TNoTrail Trail;
  for (auto _ : Bench) {
    SweepFast(*State, Trail);
    benchmark::DoNotOptimize(State->SafeDist.data());
  }
  Bench.counters["objects"] = State->UsedObjects();
}

void WholeTrial(benchmark::State& Bench, const std::string& Kind, double Radius) {
  TFormControls Form;
  Form.Edit1_random = std::to_string(BenchSeed);
  Form.Edit_queries = "5000";
  // std::to_string writes six decimals, so 0.1 is entered as "0.100000".
  Form.Edit_radius = std::to_string(Radius);
  Form.ObjectPlacer = Scene(Kind);
  FormCreate(Form);
  for (auto _ : Bench) {
    Cmd_startClick(Form);
    // Emptied inside the timed loop, so text left by one trial does not pile up over the
    // iterations.
    Form.Memo3.clear();
  }
}

void ReadPointsText(benchmark::State& Bench) {
  TPoints Points(FilePoints);
  TRandomSource Random;
  Random.Seed(BenchSeed);
  PlaceUniformObjects(Points, Random);
  TTrialState State;
  State.ObjectCount = FilePoints;
  State.Objects = Points;
  // The text is built once, before timing, so the loop measures reading alone.
  const std::string Text = SceneText(State);
  for (auto _ : Bench) benchmark::DoNotOptimize(ReadPoints(Text, "bench").data());
}

void RegisterAll() {
  for (const char* Kind : {"typed5000", "uniform", "clusters:20:2"})
    for (double Radius : {0.1, 1.0}) {
      // Gives names such as "FastSweep/uniform/0.1". The label tells apart only these two radii,
      // so a further radius needs a label of its own.
      const std::string Key = std::string("/") + Kind + "/" + (Radius < 1 ? "0.1" : "1");
      benchmark::RegisterBenchmark(("FastSweep" + Key).c_str(), FastSweep, Kind, Radius)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("WholeTrial" + Key).c_str(), WholeTrial, Kind, Radius)->Unit(benchmark::kMillisecond);
    }
  benchmark::RegisterBenchmark("ReadPoints/100000", ReadPointsText)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Registration has to come before the run, which covers only benchmarks already registered.
  talvenor::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
