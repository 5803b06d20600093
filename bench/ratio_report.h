#pragma once
// Every benchmark here ends with ratios of timings measured in one run, on the
// same trials: the reporter keeps each benchmark's seconds per iteration and,
// after the usual report, hands them to a function that prints the ratios.

#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace talvenor {

/// Seconds per iteration, by benchmark name without its arguments. Where a
/// benchmark computes "min" statistics over repetitions, the fastest counts.
class TTimings {
 public:
  void Record(const benchmark::BenchmarkReporter::Run& Run) {
    if (Run.error_occurred) return;  // it did not run: its ratios are not measured
    const std::string& Name = Run.run_name.function_name;
    const bool IsFastest = Run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate && Run.aggregate_name == "min";
    if (IsFastest) Fastest.insert(Name);
    if (IsFastest || (Run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration && !Fastest.contains(Name)))
      Seconds[Name] = Run.real_accumulated_time / static_cast<double>(Run.iterations);
  }
  /// Whether the benchmark ran (a filter may leave it out).
  bool Has(const std::string& Name) const { return Seconds.contains(Name); }
  /// Its seconds per iteration; 0 when it did not run.
  double Of(const std::string& Name) const {
    const auto Found = Seconds.find(Name);
    return Found == Seconds.end() ? 0 : Found->second;
  }
  /// Over / Under; 0 when either did not run.
  double Ratio(const std::string& Over, const std::string& Under) const {
    return Has(Over) && Has(Under) ? Of(Over) / Of(Under) : 0;
  }

 private:
  std::map<std::string, double> Seconds;
  std::set<std::string> Fastest;
};

/// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg
/// gives it: other work on the machine moves every timing, most of all the
/// timings on many threads.
inline std::string LoadAverage() {
  std::ifstream File("/proc/loadavg");
  std::string One, Five, Fifteen;
  if (!(File >> One >> Five >> Fifteen)) return "unknown";
  return One + " " + Five + " " + Fifteen;
}

using TRatioPrinter = std::function<void(const TTimings&)>;

class TRatioReporter final : public benchmark::ConsoleReporter {
 public:
  explicit TRatioReporter(TRatioPrinter Print) : ConsoleReporter(OO_None), Print(std::move(Print)) {}
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs) Timings.Record(R);
    ConsoleReporter::ReportRuns(Runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    Print(Timings);
  }

 private:
  TRatioPrinter Print;
  TTimings Timings;
};

/// Runs the benchmarks that Register registers, then prints their ratios.
inline int RunWithRatios(int argc, char** argv, const std::function<void()>& Register, TRatioPrinter Print) {
  benchmark::Initialize(&argc, argv);
  Register();
  TRatioReporter Reporter(std::move(Print));
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace talvenor
