// Studies at the speed of their computation: a study computed without pixels
// against the same study drawn trial by trial as the window does (one thread,
// the rows checked byte for byte first), the exact boundaries on all cores
// against one thread, and a plain study on all cores against one thread.
// The ratios close the report; all come from the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <tuple>

#include "bench/ratio_report.h"
#include "bench/study_cases.h"
#include "procedure/study.h"
#include "procedure/study_reports.h"

namespace talvenor {
namespace {

int AllCores() { return static_cast<int>(std::max(1U, std::thread::hardware_concurrency())); }

class TKeepRows final : public TStudyObserver {
 public:
  void TrialDone(const TTrialRecord& Record) override { Rows += Record.Row; }
  std::string Rows;
};

void RunStudyBench(benchmark::State& Bench, TStudySettings Settings) {
  for (auto _ : Bench) {
    TWriteAll Output;
    RunStudy(Settings, Output);
  }
  Bench.counters["trials"] = static_cast<double>(std::stoll(Settings.TrialsText));
}

struct TComparison {
  std::string Label, Faster, Slower;
  double Goal;
};
std::vector<TComparison> Comparisons;
bool RowsDiffer = false;

void Compare(const std::string& Label, const std::string& Name, TStudySettings Fast, TStudySettings Slow, double Goal) {
  benchmark::RegisterBenchmark((Name + "/fast").c_str(), RunStudyBench, Fast)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark((Name + "/slow").c_str(), RunStudyBench, Slow)->Unit(benchmark::kMillisecond)->Iterations(1);
  Comparisons.push_back({Label, Name + "/fast", Name + "/slow", Goal});
}

// The drawn study must give the rows of the headless one, byte for byte.
void CheckRows(TStudySettings Headless) {
  TKeepRows A;
  RunStudy(Headless, A);
  for (TMapDrawing Drawing : {TMapDrawing::Literal, TMapDrawing::Composed}) {
    TStudySettings Drawn = Headless;
    Drawn.DrawEveryTrial = true;
    Drawn.MapDrawing = Drawing;
    TKeepRows B;
    RunStudy(Drawn, B);
    if (A.Rows != B.Rows) RowsDiffer = true;
  }
}

void PrintRatios(const TTimings& T) {
  double Load[1] = {0};
  getloadavg(Load, 1);
  std::printf("\nratios in this run (%d cores, load average %.1f at the end; scaling needs idle cores)\n", AllCores(),
              Load[0]);
  for (const TComparison& C : Comparisons) {
    if (!T.Has(C.Faster) || !T.Has(C.Slower)) continue;
    std::printf("  %-62s %6.1fx", C.Label.c_str(), T.Ratio(C.Slower, C.Faster));
    std::printf(C.Goal > 0 ? "  (goal %gx)\n" : "\n", C.Goal);
  }
  std::printf("  rows of drawn and headless studies: %s\n", RowsDiffer ? "DIFFER" : "byte-identical");
}

void RegisterAll() {
  for (auto [Objects, Radius, Trials, Goal] : {std::tuple{5000, "10", 40, 20.0}, std::tuple{200, "5", 400, 3.0}}) {
    TStudySettings Headless = Study(Objects, Radius, Trials, 1), Literal = Headless, Composed = Headless;
    Literal.DrawEveryTrial = Composed.DrawEveryTrial = true;
    Literal.MapDrawing = TMapDrawing::Literal;  // every shape drawn on its own, as studies used to
    CheckRows(Headless);
    const std::string Case = std::to_string(Objects) + " objects r" + Radius;
    const std::string Name = "Headless/" + std::to_string(Objects) + "/r" + Radius;
    Compare("headless / drawn shape by shape, one thread, " + Case, Name, Headless, Literal, Goal);
    Compare("headless / drawn composed, one thread, " + Case, Name + "/composed", Headless, Composed, 0);
  }
  TStudySettings ExactAll = Study(200, "10", 5000, AllCores()), ExactOne = ExactAll;
  ExactAll.TrialOutputs = ExactOne.TrialOutputs = {std::make_shared<TExactBoundaryOutput>()};
  ExactOne.Threads = 1;
  Compare("--exact, all cores / one thread, 5000 trials of 200", "Exact/5000x200", ExactAll, ExactOne, 8);
  TStudySettings PlainAll = Study(200, "10", 20000, AllCores()), PlainOne = PlainAll;
  PlainOne.Threads = 1;
  Compare("plain study, all cores / one thread, 20000 trials of 200", "Plain/20000x200", PlainAll, PlainOne, 10);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) { return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios); }
