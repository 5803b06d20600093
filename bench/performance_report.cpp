// Every performance goal of the project measured in one run and printed as
// one table: goal, measured ratio, the goal's bar, with the machine's load
// at the start and the end. Trials are timed through the public interfaces
// only: the headless trial and its parts as library calls, the study files,
// threads and memory as runs of talvenor-cli (startup subtracted), and the
// window's batch by clicking "Run Trials" in the window; so whatever makes
// them faster inside lands under this program unchanged.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "bench/ratio_report.h"
#include "procedure/reports.h"
#include "procedure/trial_procedure.h"
#include "trial/random_source.h"
#include "trial/sweep.h"
#include "trial/trial_setup.h"
#include "version/version.h"

#ifdef TALVENOR_PERFORMANCE_WINDOW
#include <QApplication>

#include "bench/window_batch.h"
#endif

namespace talvenor {
namespace {

namespace fs = std::filesystem;

const char* const BenchSeed = "20261222";
constexpr int ManyThreads = 15;

// ---- runs of talvenor-cli ------------------------------------------------

struct TChildRun {
  double WallSeconds = 0;
  double CpuSeconds = 0;
  long PeakRssKb = 0;
};

fs::path WorkFolder() {
  static const fs::path Folder = fs::temp_directory_path() / ("talvenor-performance-" + std::to_string(::getpid()));
  return Folder;
}

// A child's peak memory as the system accounts it includes the memory of the
// process it was started from, up to its exec: GNU time, small, starts it, so
// that this program's own memory does not count, and writes the peak here.
fs::path PeakFile() { return WorkFolder() / "peak-rss.txt"; }

// Runs talvenor-cli with Arguments in the work folder, its rows to /dev/null.
TChildRun RunCli(const std::vector<std::string>& Arguments) {
  std::vector<std::string> Words = {"/usr/bin/time", "-f", "%M", "-o", PeakFile().string(), TALVENOR_CLI};
  Words.insert(Words.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> Argv;
  for (std::string& Word : Words) Argv.push_back(Word.data());
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&Actions, WorkFolder().c_str());
  const auto Start = std::chrono::steady_clock::now();
  pid_t Child = 0;
  const int Spawned = posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Spawned != 0) throw std::runtime_error("cannot start " + Words[0]);
  int Status = 0;
  rusage Usage{};
  wait4(Child, &Status, 0, &Usage);
  TChildRun Run;
  Run.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) throw std::runtime_error("talvenor-cli failed: " + Words[6]);
  const auto Seconds = [](const timeval& T) { return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6; };
  Run.CpuSeconds = Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
  std::ifstream Peak(PeakFile());
  Peak >> Run.PeakRssKb;
  return Run;
}

// What each run of the CLI was asked for and what it cost beside its wall
// time (which the benchmark reports): trials, processor time, peak memory.
struct TRunFacts {
  int Trials = 0;
  double LeastWallSeconds = 0;  ///< the fastest of its iterations: the least disturbed by the machine's other work
  double CpuSeconds = 0;  ///< per iteration
  long PeakRssKb = 0;     ///< the largest of its iterations
};
std::map<std::string, TRunFacts> Facts;

void CliBench(benchmark::State& Bench, const std::string& Name, std::vector<std::string> Arguments, int Trials) {
  TRunFacts& Run = Facts[Name];
  Run.Trials = Trials;
  double Cpu = 0;
  bool First = true;
  for (auto _ : Bench) {
    TChildRun Child;
    try {
      Child = RunCli(Arguments);
    } catch (const std::exception& Error) {
      Bench.SkipWithError(Error.what());  // its ratios show as not measured
      Facts.erase(Name);
      return;
    }
    Bench.SetIterationTime(Child.WallSeconds);
    Run.LeastWallSeconds = First ? Child.WallSeconds : std::min(Run.LeastWallSeconds, Child.WallSeconds);
    First = false;
    Cpu += Child.CpuSeconds;
    Run.PeakRssKb = std::max(Run.PeakRssKb, Child.PeakRssKb);
  }
  Run.CpuSeconds = Cpu / static_cast<double>(Bench.iterations());
  Bench.counters["trials"] = Trials;
  Bench.counters["cpu_s"] = Run.CpuSeconds;
  Bench.counters["rss_MB"] = static_cast<double>(Run.PeakRssKb) / 1024;
}

// The objects of a CLI run: a count of uniform ones, or those of a points
// file, every point or Count drawn from it.
struct TObjects {
  std::string Count;
  std::string File = {};
};

// A CLI run of Trials trials, each seeded apart, at Radius, with Extra options.
void Cli(const std::string& Name, int Trials, const TObjects& Objects, const std::string& Radius, int Threads,
         std::vector<std::string> Extra = {}, int Iterations = 3) {
  std::vector<std::string> Arguments = {"--trials", std::to_string(Trials), "--radius", Radius, "--seed", BenchSeed,
                                        "--seed-step", "1", "--threads", std::to_string(Threads)};
  if (!Objects.Count.empty()) Arguments.insert(Arguments.end(), {"--objects", Objects.Count});
  if (!Objects.File.empty()) Arguments.insert(Arguments.end(), {"--objects-file", Objects.File});
  Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
  benchmark::RegisterBenchmark(("Cli/" + Name).c_str(), CliBench, "Cli/" + Name, Arguments, Trials)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(Iterations);
}

// A points file of Count uniform points over the data space.
std::string PointsFile(int Count) {
  const fs::path File = WorkFolder() / ("uniform-" + std::to_string(Count) + ".txt");
  if (!fs::exists(File)) {
    TRandomSource Random;
    Random.Seed(20261223);
    std::ofstream Out(File);
    for (int I = 0; I < Count; ++I) {
      const double X = static_cast<double>(Random.NextReal() * 100), Y = static_cast<double>(Random.NextReal() * 100);
      Out << X << ' ' << Y << '\n';
    }
  }
  return File.string();
}

// ---- the headless trial and its parts, as library calls ------------------

void HeadlessTrial(benchmark::State& Bench, const std::string& Objects, const std::string& Radius) {
  TTrialState State;
  for (auto _ : Bench) {
    State.Reset();
    TTrialInputs Inputs{BenchSeed, Radius, Objects, TSweepKind::Fast, nullptr};
    TRandomSource Random;
    TTrialStage Stage;
    ComputeTrial(Inputs, Random, State, Stage);
    benchmark::DoNotOptimize(ResultRow(State).data());
  }
}

// A trial up to its sweep: seeded, its texts read, placed, the answer at the
// query point.
void StartTrial(TTrialState& State, const std::string& Objects, const std::string& Radius) {
  std::string RadiusText = Radius, ObjectsText = Objects;
  TRandomSource Random;
  Random.SeedFromText(BenchSeed);
  ReadRadius(State, RadiusText);
  ReadObjectCount(State, ObjectsText);
  PlaceObjectsAndQuery(State, Random);
  ComputeStartSignature(State);
}

// What a trial cannot do without: its start, and its row. The row is the
// trial's own: formatting costs by the digits, and a row of "0.00" (the
// distances before a sweep) takes a fraction of the trial's row of "150.00".
void TrialFloor(benchmark::State& Bench, const std::string& Objects, const std::string& Radius) {
  TTrialState Swept;
  TTrialInputs Inputs{BenchSeed, Radius, Objects, TSweepKind::Fast, nullptr};
  TRandomSource Random;
  TTrialStage Stage;
  ComputeTrial(Inputs, Random, Swept, Stage);
  TTrialState State;
  for (auto _ : Bench) {
    State.Reset();
    StartTrial(State, Objects, Radius);
    benchmark::DoNotOptimize(ResultRow(Swept).data());
  }
}

void LiteralSweep(benchmark::State& Bench, const std::string& Objects, const std::string& Radius) {
  TTrialState State;
  StartTrial(State, Objects, Radius);
  TNoTrail Trail;
  for (auto _ : Bench) {
    SweepReference(State, Trail);
    benchmark::DoNotOptimize(State.SafeDist.data());
  }
}

// ---- the window's batch --------------------------------------------------

const char* const WindowTrials = "1000";
const char* const WindowObjects = "200";
const char* const WindowRadius = "10";

#ifdef TALVENOR_PERFORMANCE_WINDOW
double FastestWindowBatch = 0;  ///< seconds of the fastest click
void WindowBatch(benchmark::State& Bench) {
  FastestWindowBatch = ClickWindowBatch(Bench, WindowTrials, WindowObjects, WindowRadius, BenchSeed);
}
#endif

// ---- the table -----------------------------------------------------------

std::string LoadAtStart;

struct TRow {
  int Goal;
  std::string Measure;
  double Value;  ///< 0 when not measured
  std::string Bar;
  bool AtMost;   ///< the bar is an upper bound (else a lower one)
  double Limit;  ///< 0: no bar, for information
};

std::string Ratio(double Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, Value >= 100 ? "%.0f" : Value >= 10 ? "%.1f" : "%.2f", Value);
  return Text;
}

void PrintTable(const TTimings& T) {
  // Seconds a trial costs in a CLI run, its startup taken off, each the
  // fastest of its runs: on a shared machine one run of a few tens of
  // milliseconds moves by half between runs, the fastest much less.
  // Startup is the run of no trials with the same files: a file is committed
  // once a run (written beside its target, made durable, renamed), which on a
  // busy disk takes as long as tens of trials and is no trial's cost.
  const auto PerTrial = [&](const std::string& Name, const std::string& Startup = "Cli/startup") {
    const std::string Key = "Cli/" + Name;
    if (!T.Has(Key) || !T.Has(Startup)) return 0.0;
    return std::max(Facts[Key].LeastWallSeconds - Facts[Startup].LeastWallSeconds, 1e-9) / Facts[Key].Trials;
  };
  const auto CliRatio = [&](const std::string& Over, const std::string& Under, const std::string& OverStartup = "Cli/startup") {
    const double A = PerTrial(Over, OverStartup), B = PerTrial(Under);
    return A > 0 && B > 0 ? A / B : 0.0;
  };
  const auto CpuPerTrial = [&](const std::string& Name) {
    const auto Found = Facts.find("Cli/" + Name);
    return Found == Facts.end() || !T.Has("Cli/" + Name) ? 0.0 : Found->second.CpuSeconds / Found->second.Trials;
  };
  const auto Upper = [](double Limit) { return "≤ " + Ratio(Limit); };
  const auto Lower = [](double Limit) { return "≥ " + Ratio(Limit); };

  std::vector<TRow> Rows;
  Rows.push_back({1, "literal sweep / headless trial, 5000 objects r0.001",
                  T.Ratio("LiteralSweep/5000/0.001", "HeadlessTrial/5000/0.001"), Lower(100000), false, 100000});
  Rows.push_back({1, "headless trial / its floor (placement, start answer, row), 5000 objects r0.001",
                  T.Ratio("HeadlessTrial/5000/0.001", "TrialFloor/5000/0.001"), Upper(1.5), true, 1.5});
  Rows.push_back({1, "literal sweep / headless trial, 200 objects r10",
                  T.Ratio("LiteralSweep/200/10", "HeadlessTrial/200/10"), Lower(150), false, 150});
  for (const char* Radius : {"0.001", "0.1", "1", "10", "50"})
    Rows.push_back({2, std::string("--exact / plain, 5000 objects r") + Radius,
                    CliRatio(std::string("exact/5000/") + Radius, std::string("plain/5000/") + Radius, "Cli/startup/exact"),
                    Upper(3), true, 3});
  Rows.push_back({3, "--track waypoint --moves (four clients, 100 units) / plain, 5000 objects r10",
                  CliRatio("moves/5000/10", "plain/5000/10", "Cli/startup/moves"), Upper(30), true, 30});
  for (const char* Radius : {"0.1", "0.3", "0.5", "0.7", "1", "10"})
    Rows.push_back({4, std::string("--region / plain, 5000 uniform objects r") + Radius,
                    CliRatio(std::string("region/5000/") + Radius, std::string("plain/5000/") + Radius, "Cli/startup/region"),
                    Upper(5), true, 5});
  Rows.push_back({4, "--region / plain trial (at least its sweep), all 100,000 points of a file r0.1",
                  CliRatio("region/100k/0.1", "plain/100k/0.1", "Cli/startup/region"), Upper(10), true, 10});
  for (const char* Study : {"plain/200/5", "plain/5000/10", "exact/200/10", "region/5000/10", "moves/200/5"}) {
    const std::string Name = Study;
    Rows.push_back({5, "threads " + std::to_string(ManyThreads) + " / 1, wall speed-up, " + Name,
                    CliRatio(Name + "/1", Name + "/" + std::to_string(ManyThreads)), Lower(12), false, 12});
    const double Cpu1 = CpuPerTrial(Name + "/1"), CpuMany = CpuPerTrial(Name + "/" + std::to_string(ManyThreads));
    Rows.push_back({5, "threads " + std::to_string(ManyThreads) + " / 1, CPU per trial, " + Name,
                    Cpu1 > 0 ? CpuMany / Cpu1 : 0, "(for information)", true, 0});
  }
  const long Rss1 = Facts["Cli/rss/1M/1"].PeakRssKb, RssMany = Facts["Cli/rss/1M/" + std::to_string(ManyThreads)].PeakRssKb;
  Rows.push_back({6, "peak RSS " + std::to_string(ManyThreads) + " / 1 threads, 5000 drawn from a 1,000,000-point file",
                  Rss1 > 0 && T.Has("Cli/rss/1M/1") ? static_cast<double>(RssMany) / static_cast<double>(Rss1) : 0,
                  Upper(1.5), true, 1.5});
  const long RssFewLegs = Facts["Cli/rss/walk/1e3"].PeakRssKb, RssManyLegs = Facts["Cli/rss/walk/1e6"].PeakRssKb;
  Rows.push_back({6, "peak RSS of one --track walk --moves trial (100 units), 1,000,000 legs / 1000 legs",
                  RssFewLegs > 0 && T.Has("Cli/rss/walk/1e3") && T.Has("Cli/rss/walk/1e6")
                      ? static_cast<double>(RssManyLegs) / static_cast<double>(RssFewLegs)
                      : 0,
                  Upper(1.5), true, 1.5});
  // The window's batch is the fastest of its clicks, the command line's the
  // fastest of its runs less the fastest startup, as every CLI ratio.
  double WindowCli = 0;
#ifdef TALVENOR_PERFORMANCE_WINDOW
  const double CliBatch = PerTrial("window-trials") * Facts["Cli/window-trials"].Trials;
  if (T.Has("WindowBatch") && CliBatch > 0) WindowCli = FastestWindowBatch / CliBatch;
#endif
  Rows.push_back({7, "window batch / talvenor-cli --threads 1, 1000 trials of 200 objects r10", WindowCli, Upper(1.1),
                  true, 1.1});

  std::printf("\nPerformance goals, one run (%s); load average (1, 5, 15 min) at the start %s, at the end %s\n\n",
              VersionLine("talvenor").c_str(), LoadAtStart.c_str(), LoadAverage().c_str());
  std::printf("| goal | measure | ratio | bar | met |\n|---|---|---|---|---|\n");
  for (const TRow& Row : Rows) {
    const bool Measured = Row.Value > 0;
    const char* Met = !Measured || Row.Limit == 0 ? "" : (Row.AtMost ? Row.Value <= Row.Limit : Row.Value >= Row.Limit) ? "yes" : "no";
    std::printf("| %d | %s | %s | %s | %s |\n", Row.Goal, Row.Measure.c_str(), Measured ? Ratio(Row.Value).c_str() : "—",
                Row.Bar.c_str(), Met);
  }
}

void RegisterAll() {
  fs::create_directories(WorkFolder());
  // Goal 1: the headless trial, its floor and the literal sweep.
  for (const auto& [Objects, Radius] : {std::pair{"5000", "0.001"}, std::pair{"200", "10"}}) {
    const std::string Key = std::string("/") + Objects + "/" + Radius;
    benchmark::RegisterBenchmark(("HeadlessTrial" + Key).c_str(), HeadlessTrial, Objects, Radius)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.3);
    benchmark::RegisterBenchmark(("TrialFloor" + Key).c_str(), TrialFloor, Objects, Radius)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.3);
    // The literal sweep of 5000 objects takes half a minute: once is enough;
    // that of 200 takes milliseconds and is timed as long as the trial.
    auto* Literal = benchmark::RegisterBenchmark(("LiteralSweep" + Key).c_str(), LiteralSweep, Objects, Radius)
                        ->Unit(benchmark::kMillisecond);
    if (std::string(Objects) == "5000")
      Literal->Iterations(1);
    else
      Literal->MinTime(0.3);
  }
  // The CLI's own cost before and after its trials.
  benchmark::RegisterBenchmark("Cli/startup", CliBench, "Cli/startup",
                               std::vector<std::string>{"--trials", "0", "--threads", "1"}, 1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  // A study file's run of no trials commits it as every run does.
  for (const auto& [Name, Option, File] : {std::tuple{"exact", "--exact", "exact.tsv"}, std::tuple{"region", "--region", "region.tsv"},
                                           std::tuple{"moves", "--moves", "moves.tsv"}}) {
    std::vector<std::string> Arguments{"--trials", "0", "--threads", "1", Option, File};
    if (std::string(Name) == "moves") Arguments.insert(Arguments.end(), {"--track", "waypoint"});
    const std::string Key = std::string("Cli/startup/") + Name;
    benchmark::RegisterBenchmark(Key.c_str(), CliBench, Key, Arguments, 1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
  // Goals 2 to 4, one thread: study files against plain trials.
  // Enough trials that they, not the startup, make most of a run: a trial at
  // radius 0.001 costs a few hundredths of a millisecond.
  const auto StudyTrials = [](const std::string& Radius) { return Radius == "0.001" || Radius == "0.1" ? 1500 : 300; };
  for (const char* Radius : {"0.001", "0.1", "0.3", "0.5", "0.7", "1", "10", "50"})
    Cli(std::string("plain/5000/") + Radius, StudyTrials(Radius), {"5000"}, Radius, 1);
  for (const char* Radius : {"0.001", "0.1", "1", "10", "50"})
    Cli(std::string("exact/5000/") + Radius, StudyTrials(Radius), {"5000"}, Radius, 1, {"--exact", "exact.tsv"});
  Cli("moves/5000/10", 2, {"5000"}, "10", 1, {"--track", "waypoint", "--moves", "moves.tsv"});
  for (const char* Radius : {"0.1", "0.3", "0.5", "0.7", "1", "10"})
    Cli(std::string("region/5000/") + Radius, 40, {"5000"}, Radius, 1, {"--region", "region.tsv"});
  const TObjects File100k = {"", PointsFile(100000)};
  Cli("plain/100k/0.1", 3, File100k, "0.1", 1);
  Cli("region/100k/0.1", 2, File100k, "0.1", 1, {"--region", "region.tsv"});
  // Goal 5: many threads against one.
  struct TThreaded {
    const char* Name;
    int Trials;
    const char* Objects;
    const char* Radius;
    std::vector<std::string> Extra;
  };
  const TThreaded Threaded[] = {{"plain/200/5", 15000, "200", "5", {}},
                                {"plain/5000/10", 1500, "5000", "10", {}},
                                {"exact/200/10", 1500, "200", "10", {"--exact", "exact.tsv"}},
                                {"region/5000/10", 300, "5000", "10", {"--region", "region.tsv"}},
                                {"moves/200/5", 150, "200", "5", {"--track", "waypoint", "--moves", "moves.tsv"}}};
  for (const TThreaded& Study : Threaded)
    for (int Threads : {1, ManyThreads})
      Cli(std::string(Study.Name) + "/" + std::to_string(Threads), Study.Trials, {Study.Objects}, Study.Radius, Threads,
          Study.Extra);
  // Goal 6: memory of a large points file.
  const TObjects File1M = {"5000", PointsFile(1000000)};
  for (int Threads : {1, ManyThreads}) Cli("rss/1M/" + std::to_string(Threads), 60, File1M, "1", Threads);
  // And of a track against its number of legs: one trial of a walk of 100
  // units, once (a million legs take some seconds; memory needs no fastest run).
  for (const auto& [Name, Leg] : {std::pair{"1e3", "0.1"}, std::pair{"1e6", "1e-4"}})
    Cli(std::string("rss/walk/") + Name, 1, {"200"}, "5", 1, {"--track", "walk", "--leg", Leg, "--moves", "moves.tsv"}, 1);
  // Goal 7: the window's batch against the command line's, the same trials.
#ifdef TALVENOR_PERFORMANCE_WINDOW
  benchmark::RegisterBenchmark("WindowBatch", WindowBatch)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif
  benchmark::RegisterBenchmark(
      "Cli/window-trials", CliBench, "Cli/window-trials",
      std::vector<std::string>{"--trials", WindowTrials, "--objects", WindowObjects, "--radius", WindowRadius, "--seed",
                               BenchSeed, "--threads", "1"},
      1000)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  talvenor::LoadAtStart = talvenor::LoadAverage();
#ifdef TALVENOR_PERFORMANCE_WINDOW
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
#endif
  const int Status = talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintTable);
  std::filesystem::remove_all(talvenor::WorkFolder());
  return Status;
}
