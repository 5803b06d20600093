// Studies on many threads against one: the wall time and the processor time
// per trial of the plain study, --exact, --region and --moves on 15 threads
// and on one; and the peak memory of studies whose trials hold much (a
// million-point file, a subset drawn from it, a walk of a million legs),
// each measured in a fresh process of this program, on 15 threads and on one.
// Beside each study on 15 threads, the same trials as 15 processes of one
// thread each (a shard apiece), all at once: they share nothing but the
// machine, so their speed-up is what the machine gives 15 copies of the
// trials' work, and the yardstick for what the study's threads cost.
// The ratios close the report; all come from the same run.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_report.h"
#include "bench/study_cases.h"
#include "motion/track_report.h"
#include "procedure/study.h"
#include "procedure/study_reports.h"
#include "region/region_report.h"
#include "scene/points_file.h"

namespace talvenor {
namespace {

constexpr int ManyThreads = 15;  // the thread count the goals name
constexpr std::size_t FilePoints = 1000000;
const std::string SubsetName = "Subset/5000-of-1000000/r10/threads:1";

// A million points spread uniformly, the same in every process.
std::shared_ptr<const TPoints> MillionPoints() {
  auto Points = std::make_shared<TPoints>(FilePoints);
  TRandomSource Random;
  Random.Seed(7);
  PlaceUniformObjects(*Points, Random);
  return Points;
}

double ProcessorSeconds(int Who = RUSAGE_SELF) {
  rusage Usage{};
  getrusage(Who, &Usage);
  const auto Seconds = [](const timeval& T) { return static_cast<double>(T.tv_sec) + 1e-6 * static_cast<double>(T.tv_usec); };
  return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

// Processor seconds per trial of every thread of the process, by benchmark name.
std::map<std::string, double> ProcessorPerTrial;

void RunStudyBench(benchmark::State& Bench, const std::string& Name, TStudySettings Settings) {
  const double Trials = static_cast<double>(std::stoll(Settings.TrialsText));
  double Processor = 0;
  for (auto _ : Bench) {
    TWriteAll Output;
    const double Before = ProcessorSeconds();
    RunStudy(Settings, Output);
    Processor += ProcessorSeconds() - Before;
  }
  ProcessorPerTrial[Name] = Processor / static_cast<double>(Bench.iterations()) / Trials;
  Bench.counters["trials"] = Trials;
  Bench.counters["cpu_us_per_trial"] = 1e6 * ProcessorPerTrial[Name];
}

// The study as ManyThreads processes of one thread, each running a shard of
// it, at once; processor time per trial of all of them.
void RunProcessesBench(benchmark::State& Bench, const std::string& Name, TStudySettings Settings) {
  const double Trials = static_cast<double>(std::stoll(Settings.TrialsText));
  double Processor = 0;
  for (auto _ : Bench) {
    const double Before = ProcessorSeconds(RUSAGE_CHILDREN);
    std::vector<pid_t> Children;
    for (int Shard = 0; Shard < ManyThreads; ++Shard) {
      const pid_t Child = ::fork();  // no thread runs here between benchmarks
      if (Child == 0) {
        Settings.Shard = {Shard, ManyThreads};
        Settings.Threads = 1;
        TWriteAll Output;
        RunStudy(Settings, Output);
        std::_Exit(0);
      }
      if (Child > 0) Children.push_back(Child);
    }
    for (const pid_t Child : Children) ::waitpid(Child, nullptr, 0);
    Processor += ProcessorSeconds(RUSAGE_CHILDREN) - Before;
    if (Children.size() != static_cast<std::size_t>(ManyThreads)) Bench.SkipWithError("cannot start the processes");
  }
  ProcessorPerTrial[Name] = Processor / static_cast<double>(Bench.iterations()) / Trials;
  Bench.counters["trials"] = Trials;
  Bench.counters["cpu_us_per_trial"] = 1e6 * ProcessorPerTrial[Name];
}

void RegisterOne(const std::string& Name, const TStudySettings& Settings) {
  benchmark::RegisterBenchmark(Name.c_str(), [Name, Settings](benchmark::State& Bench) { RunStudyBench(Bench, Name, Settings); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->UseRealTime();
}

struct TThreadsCase {
  std::string Label, Name;
  double Goal;
};
std::vector<TThreadsCase> ThreadsCases;

void CompareThreads(const std::string& Label, const std::string& Name, TStudySettings Settings, double Goal) {
  for (int Threads : {1, ManyThreads}) {
    Settings.Threads = Threads;
    RegisterOne(Name + "/threads:" + std::to_string(Threads), Settings);
  }
  const std::string Processes = Name + "/processes:" + std::to_string(ManyThreads);
  benchmark::RegisterBenchmark(Processes.c_str(),
                               [Processes, Settings](benchmark::State& Bench) { RunProcessesBench(Bench, Processes, Settings); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->UseRealTime();
  ThreadsCases.push_back({Label, Name, Goal});
}

std::shared_ptr<const TStudyFile> Moves() {
  auto Track = std::make_shared<TTrackStudy>();
  Track->Settings.Kind = TPathKind::Waypoint;
  return std::make_shared<TMovesOutput>(Track);
}

// The studies whose peak memory is measured, each in a process of its own.
TStudySettings MemoryCase(const std::string& Case, int Threads) {
  if (Case == "file") {  // every point of a million-point file, in every trial
    TStudySettings Settings = Study(0, "0.1", 8, Threads);
    Settings.ObjectPlacer = std::make_shared<TFilePlacer>(MillionPoints(), false, "million");
    return Settings;
  }
  if (Case == "subset") {  // 5000 points drawn from the million in every trial
    TStudySettings Settings = Study(5000, "10", 200, Threads);
    Settings.ObjectPlacer = std::make_shared<TFilePlacer>(MillionPoints(), true, "million");
    return Settings;
  }
  if (Case == "walk" || Case == "short-walk") {  // a walk of a million legs, or of twenty
    TStudySettings Settings = Study(200, "5", Threads, Threads);
    auto Track = std::make_shared<TTrackStudy>();
    Track->Settings.Kind = TPathKind::Walk;
    Track->Settings.Leg = Case == "walk" ? 1e-4 : 5;
    Settings.TrialOutputs = {std::make_shared<TMovesOutput>(Track)};
    return Settings;
  }
  return Study(5000, "10", 300, Threads);  // "plain"
}

// In the child: runs the case and prints the process's peak resident size in kB.
int PrintPeakMemory(const std::string& Case, int Threads) {
  TWriteAll Output;
  RunStudy(MemoryCase(Case, Threads), Output);
  std::ifstream Status("/proc/self/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.starts_with("VmHWM:")) std::printf("%ld\n", std::strtol(Line.c_str() + 6, nullptr, 10));
  return 0;
}

// The peak resident kB of the case in a fresh process of this program; 0 when it fails.
long PeakMemory(const std::string& Case, int Threads) {
  // The shell popen starts would be /proc/self/exe in the child: name this program itself.
  const std::string Command =
      std::filesystem::read_symlink("/proc/self/exe").string() + " --peak-memory " + Case + " " + std::to_string(Threads);
  std::FILE* Child = popen(Command.c_str(), "r");
  long Kilobytes = 0;
  if (Child == nullptr) return 0;
  if (std::fscanf(Child, "%ld", &Kilobytes) != 1) Kilobytes = 0;
  pclose(Child);
  return Kilobytes;
}

void PrintRatios(const TTimings& T) {
  double Load[1] = {0};
  getloadavg(Load, 1);
  std::printf("\nratios in this run (%u cores, load average %.1f at the end; scaling needs idle cores)\n",
              std::thread::hardware_concurrency(), Load[0]);
  std::printf("  15 threads / 1 thread: wall speed-up (goal), processor time per trial; and the same for 15\n"
              "  processes of one thread each (the machine's own speed-up for these trials)\n");
  for (const TThreadsCase& C : ThreadsCases) {
    const std::string One = C.Name + "/threads:1", Many = C.Name + "/threads:" + std::to_string(ManyThreads),
                      Processes = C.Name + "/processes:" + std::to_string(ManyThreads);
    if (!T.Has(One) || !T.Has(Many)) continue;
    std::printf("  %-58s %6.1fx wall (goal %gx), cpu per trial %.2fx", C.Label.c_str(), T.Ratio(One, Many), C.Goal,
                ProcessorPerTrial[Many] / ProcessorPerTrial[One]);
    if (T.Has(Processes))
      std::printf("; processes %.1fx, %.2fx", T.Ratio(One, Processes), ProcessorPerTrial[Processes] / ProcessorPerTrial[One]);
    std::printf("\n");
  }
  if (T.Has(SubsetName) && T.Has("Plain/5000/r10/threads:1"))
    std::printf("  %-58s %6.2fx\n", "5000 drawn from a million-point file / uniform, r10, one thread",
                T.Ratio(SubsetName, "Plain/5000/r10/threads:1"));
  if (std::getenv("TALVENOR_BENCH_NO_MEMORY") != nullptr) return;
  std::printf("peak memory, each in a fresh process (15 threads / 1 thread)\n");
  for (const auto& [Case, Label] : {std::pair{"plain", "5000 objects r10, 300 trials"},
                                     std::pair{"file", "a million-point file, 8 trials r0.1"},
                                     std::pair{"subset", "5000 drawn from a million-point file, 200 trials"},
                                     std::pair{"short-walk", "--track walk --leg 5 --moves, one trial a thread"},
                                     std::pair{"walk", "--track walk --leg 1e-4 --moves, one trial a thread"}}) {
    const long One = PeakMemory(Case, 1), Many = PeakMemory(Case, ManyThreads);
    std::printf("  %-58s %6.1f MB / %6.1f MB = %.2fx%s\n", Label, Many / 1024.0, One / 1024.0,
                One > 0 ? static_cast<double>(Many) / static_cast<double>(One) : 0.0,
                std::strcmp(Case, "file") == 0 ? " (goal 1.5x)" : "");
  }
}

void RegisterAll() {
  // Trials of a few microseconds: what is left is handing them over.
  CompareThreads("plain study, 100000 trials of 10 objects r1", "Plain/10/r1", Study(10, "1", 100000, 1), 12);
  CompareThreads("plain study, 20000 trials of 200 objects r5", "Plain/200/r5", Study(200, "5", 20000, 1), 12);
  CompareThreads("plain study, 2000 trials of 5000 objects r10", "Plain/5000/r10", Study(5000, "10", 2000, 1), 12);
  TStudySettings Exact = Study(200, "10", 4000, 1);
  Exact.TrialOutputs = {std::make_shared<TExactBoundaryOutput>()};
  CompareThreads("--exact, 4000 trials of 200 objects r10", "Exact/200/r10", Exact, 12);
  TStudySettings Region = Study(200, "5", 3000, 1);
  Region.TrialOutputs = {std::make_shared<TRegionOutput>()};
  CompareThreads("--region, 3000 trials of 200 objects r5", "Region/200/r5", Region, 12);
  TStudySettings Moving = Study(200, "5", 600, 1);
  Moving.TrialOutputs = {Moves()};
  CompareThreads("--track waypoint --moves, 600 trials of 200 objects r5", "Moves/200/r5", Moving, 12);
  TStudySettings Subset = Study(5000, "10", 2000, 1);
  Subset.ObjectPlacer = std::make_shared<TFilePlacer>(MillionPoints(), true, "million");
  RegisterOne(SubsetName, Subset);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--peak-memory") == 0) return talvenor::PrintPeakMemory(argv[2], std::atoi(argv[3]));
  return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios);
}
