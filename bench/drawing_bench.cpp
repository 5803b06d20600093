// A window batch's drawing per trial: the map and the chart drawn as the trial
// draws them, composed and literally, against the drawing floor (blanking, then
// each distinct pixel of the finished pictures written once); the trail alone,
// per probe; and whole trials drawn both ways. Closes with the ratios of the
// run; with --benchmark_repetitions=N they are those of the fastest repetitions,
// as other work on the machine only ever slows a run down.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "drawing/chart.h"
#include "drawing/map.h"
#include "procedure/map_trail.h"
#include "trial/sweep.h"
#include "procedure/trial_procedure.h"
#include "trial/trial_setup.h"

namespace talvenor {
namespace {

constexpr std::uint32_t BenchSeed = 20261222;

struct TCase {
  int Objects;
  double Radius;
};
const TCase Cases[] = {{5000, 10}, {200, 5}, {10, 10}};

std::string CaseName(const TCase& Case) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%d/r%g", Case.Objects, Case.Radius);
  return Text;
}

// The rays a sweep hands the trail, kept to be drawn again.
class TRecordedTrail final : public TTrailSink {
 public:
  struct TRay {
    long double Cos, Sin;
    double QueryX, QueryY;
    int Count;
  };
  void TrailPixel(double, double) override {}
  void TrailRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count) override {
    Rays.push_back({Cos, Sin, QueryX, QueryY, Count});
  }
  std::vector<TRay> Rays;
};

// One trial's computed state, its trail and the pictures it leaves.
struct TScene {
  TTrialState State;
  TRecordedTrail Trail;
  TFormControls Form;
};

TScene& SceneFor(const TCase& Case) {
  static std::map<std::string, TScene> Scenes;
  auto [It, Fresh] = Scenes.try_emplace(CaseName(Case));
  TScene& Scene = It->second;
  if (Fresh) {
    Scene.Form.Edit1_random = std::to_string(BenchSeed);
    Scene.Form.Edit_queries = std::to_string(Case.Objects);
    Scene.Form.Edit_radius = std::to_string(Case.Radius);
    FormCreate(Scene.Form);
    Scene.State = *RunTrial(Scene.Form);
    TTrialState Swept = Scene.State;
    ComputeStartSignature(Swept);
    SweepFast(Swept, Scene.Trail);
  }
  return Scene;
}

// The drawing steps of a trial, in its order, on its computed state.
void DrawTrial(TCanvas& Map, TCanvas& Chart, const TScene& Scene, TMapDrawing Drawing) {
  const TTrialState& S = Scene.State;
  auto Objects = [&] {
    if (Drawing == TMapDrawing::Literal)
      for (int I = 0; I < S.UsedObjects(); ++I) DrawObjectMark(Map, S.Objects[I].X, S.Objects[I].Y, S.Radius);
    else
      DrawObjectMarks(Map, S.Objects.data(), S.UsedObjects(), S.Radius);
  };
  BlankMap(Map);
  BlankChart(Chart);
  if (Drawing == TMapDrawing::Literal) Objects();  // the composed drawing leaves out what step 13 repaints
  DrawQueryMark(Map, S.QueryX, S.QueryY, S.Radius);
  {
    TMapTrail Trail(Map, Drawing);
    for (const auto& Ray : Scene.Trail.Rays) Trail.TrailRay(Ray.Cos, Ray.Sin, Ray.QueryX, Ray.QueryY, Ray.Count);
  }
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) DrawChartBar(Chart, Direction, S.SafeDist[Direction]);
  Objects();
  DrawQueryMark(Map, S.QueryX, S.QueryY, S.Radius);
}

void Drawing(benchmark::State& Bench, TCase Case, TMapDrawing Kind) {
  const TScene& Scene = SceneFor(Case);
  TCanvas Map(MapSize, MapSize), Chart(ChartWidth, ChartHeight);
  DrawTrial(Map, Chart, Scene, Kind);
  if (Map.Bitmap() != Scene.Form.Map.Bitmap() || Chart.Bitmap() != Scene.Form.Chart->Bitmap()) {
    Bench.SkipWithError("the replayed drawing differs from the trial's pictures");
    return;
  }
  for (auto _ : Bench) {
    DrawTrial(Map, Chart, Scene, Kind);
    benchmark::DoNotOptimize(Map.Bitmap().data());
  }
  double Probes = 0;
  for (const auto& Ray : Scene.Trail.Rays) Probes += Ray.Count;
  Bench.counters["probes"] = Probes;
}

// The trail alone, its probes drawn onto a blank map: the time per probe.
void Trail(benchmark::State& Bench, TCase Case, TMapDrawing Kind) {
  const TScene& Scene = SceneFor(Case);
  TCanvas Map(MapSize, MapSize);
  TMapTrail Sink(Map, Kind);
  double Probes = 0;
  for (const auto& Ray : Scene.Trail.Rays) Probes += Ray.Count;
  for (auto _ : Bench) {
    for (const auto& Ray : Scene.Trail.Rays) Sink.TrailRay(Ray.Cos, Ray.Sin, Ray.QueryX, Ray.QueryY, Ray.Count);
    Sink.Finish();
    benchmark::DoNotOptimize(Map.Bitmap().data());
  }
  Bench.counters["per_probe"] =
      benchmark::Counter(Probes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Blanking, then every pixel that the finished pictures hold apart from the
// blank ones written once, in memory order.
void Floor(benchmark::State& Bench, TCase Case) {
  const TScene& Scene = SceneFor(Case);
  TCanvas Map(MapSize, MapSize), Chart(ChartWidth, ChartHeight);
  BlankMap(Map);
  BlankChart(Chart);
  struct TWrite {
    std::uint32_t Index;
    TColor Color;
  };
  auto WritesOf = [](const TCanvas& Blank, const TCanvas& Done) {
    std::vector<TWrite> Writes;
    for (std::size_t I = 0; I < Done.Bitmap().size(); ++I)
      if (Done.Bitmap()[I] != Blank.Bitmap()[I]) Writes.push_back({static_cast<std::uint32_t>(I), Done.Bitmap()[I]});
    return Writes;
  };
  const auto MapWrites = WritesOf(Map, Scene.Form.Map), ChartWrites = WritesOf(Chart, *Scene.Form.Chart);
  auto& MapPixels = const_cast<std::vector<TColor>&>(Map.Bitmap());
  auto& ChartPixels = const_cast<std::vector<TColor>&>(Chart.Bitmap());
  for (auto _ : Bench) {
    BlankMap(Map);
    BlankChart(Chart);
    for (const TWrite& W : MapWrites) MapPixels[W.Index] = W.Color;
    for (const TWrite& W : ChartWrites) ChartPixels[W.Index] = W.Color;
    benchmark::DoNotOptimize(MapPixels.data());
    benchmark::DoNotOptimize(ChartPixels.data());
  }
  Bench.counters["pixels"] = static_cast<double>(MapWrites.size() + ChartWrites.size());
}

void WholeTrial(benchmark::State& Bench, TCase Case, TMapDrawing Kind) {
  TFormControls Form;
  Form.Edit1_random = std::to_string(BenchSeed);
  Form.Edit_queries = std::to_string(Case.Objects);
  Form.Edit_radius = std::to_string(Case.Radius);
  Form.MapDrawing = Kind;
  FormCreate(Form);
  for (auto _ : Bench) {
    Cmd_startClick(Form);
    Form.Memo3.clear();
  }
}

double PerProbe(const TTimings& Timings, const std::string& Name, const TCase& Case) {
  double Probes = 0;
  for (const auto& Ray : SceneFor(Case).Trail.Rays) Probes += Ray.Count;
  return Probes == 0 ? 0 : Timings.Of(Name) / Probes * 1e9;
}

void PrintRatios(const TTimings& T) {
  std::printf("\nper trial (seed %u): drawing / floor, composed and literal; whole trial literal / composed;\n"
              "ns per trail probe, composed and literal\n%-10s %9s %9s %9s %9s %9s\n",
              BenchSeed, "case", "composed", "literal", "trial", "probe", "probe");
  for (const TCase& Case : Cases) {
    const std::string Name = CaseName(Case);
    std::printf("%-10s %9.2f %9.2f %9.2f %9.1f %9.1f\n", Name.c_str(), T.Ratio("Drawing/Composed/" + Name, "Floor/" + Name),
                T.Ratio("Drawing/Literal/" + Name, "Floor/" + Name),
                T.Ratio("WholeTrial/Literal/" + Name, "WholeTrial/Composed/" + Name),
                PerProbe(T, "Trail/Composed/" + Name, Case), PerProbe(T, "Trail/Literal/" + Name, Case));
  }
}

double Fastest(const std::vector<double>& Times) { return *std::min_element(Times.begin(), Times.end()); }

void RegisterAll() {
  auto Register = [](const std::string& Name, auto Function, auto... Arguments) {
    benchmark::RegisterBenchmark(Name.c_str(), Function, Arguments...)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", Fastest);
  };
  for (const TCase& Case : Cases) {
    const std::string Name = CaseName(Case);
    Register("Floor/" + Name, Floor, Case);
    for (TMapDrawing Kind : {TMapDrawing::Composed, TMapDrawing::Literal}) {
      const std::string Way = Kind == TMapDrawing::Composed ? "Composed/" : "Literal/";
      Register("Drawing/" + Way + Name, Drawing, Case, Kind);
      Register("Trail/" + Way + Name, Trail, Case, Kind);
      Register("WholeTrial/" + Way + Name, WholeTrial, Case, Kind);
    }
  }
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) { return talvenor::RunWithRatios(argc, argv, talvenor::RegisterAll, talvenor::PrintRatios); }
