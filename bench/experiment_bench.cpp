// What an experiment costs beyond its studies: a grid of 8 configurations run
// as an experiment (its figures computed on the workers, parsed back and
// summarized in order) against the same 8 studies run alone with the region
// file, as a loop over the command line would. The ratio closes the report.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>

#include "bench/ratio_report.h"
#include "experiment/experiment_file.h"
#include "experiment/run_experiment.h"
#include "region/region_report.h"
#include "scene/distribution.h"
#include "trial/number_text.h"

namespace talvenor {
namespace {

constexpr int Threads = 3;  // a share of a machine, as studies run on a shared one

const char Grid[] =
    "trials = 250\nseed = 5\nradius = [3, 8]\nobjects = [100, 300]\n"
    "distribution = [\"uniform\", \"clusters:6:4\"]\nmetrics = [\"region\"]\n";

class TDiscard final : public TStudyObserver {
 public:
  void TrialDone(const TTrialRecord& Record) override { Bytes += Record.OutputLines[0].size(); }
  std::size_t Bytes = 0;
};

void Experiment(benchmark::State& Bench) {
  const TExperiment E = ParseExperiment(Grid, "bench.toml");
  for (auto _ : Bench) benchmark::DoNotOptimize(RunExperimentSummary(E, Threads));
}

void StudiesAlone(benchmark::State& Bench) {
  const TExperiment E = ParseExperiment(Grid, "bench.toml");
  const std::vector<TConfiguration> Cells = ExperimentConfigurations(E);
  for (auto _ : Bench) {
    for (const TConfiguration& Cell : Cells) {
      TStudySettings Study;
      Study.RadiusText = Cell.Value("radius");
      Study.ObjectsText = Cell.Value("objects");
      Study.TrialsText = IntToStr(E.Trials);
      Study.SeedText = IntToStr(static_cast<std::int32_t>(ConfigurationSeed(E, Cell)));
      Study.SeedStep = 1;
      Study.Threads = Threads;
      if (Cell.Value("distribution") != "uniform") Study.ObjectPlacer = ParseDistribution(Cell.Value("distribution"));
      Study.TrialOutputs = {std::make_shared<TRegionOutput>()};
      TDiscard Out;
      RunStudy(Study, Out);
      benchmark::DoNotOptimize(Out.Bytes);
    }
  }
}

void PrintRatios(const TTimings& T) {
  std::printf("\nratios in this run (%d threads)\n", Threads);
  std::printf("  %-62s %6.2fx  (goal at most 1.1x)\n", "experiment / its 8 studies alone, 250 trials each, region",
              T.Ratio("Experiment", "StudiesAlone"));
}

void RegisterAll() {
  benchmark::RegisterBenchmark("Experiment", Experiment)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("StudiesAlone", StudiesAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios);
}
