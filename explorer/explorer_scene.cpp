/*
 * Computes a scene in stages from an input snapshot: build the trial state, sweep it, then derive
 * the region or cell, the star area, the answer and the parts asked for. Later stages read the
 * swept state, so the sweep comes first. Between stages the caller's predicate can end the work
 * with no scene.
 */
#include "explorer/explorer_scene.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "region/region_range.h"
#include "region/region_report.h"
#include "trial/star_polygon.h"
#include "trial/knn_answer.h"
#include "trial/sweep.h"
#include "trial/trail_sink.h"

namespace talvenor {
namespace {

// The exact ends cost a quadratic per object and direction, many sweeps' worth;
// the directions are independent, so a few threads share them.
constexpr unsigned MaxEndThreads = 4;

// Thread First takes every Threads-th direction: of four, thread 1 does 1, 5, 9 and so on. Each
// slot has one writer, so no lock is needed. hardware_concurrency may return 0, which the clamp
// raises to 1.
TPerDirection<TBoundary> ParallelExactBoundaries(const TTrialState& State) {
  TPerDirection<TBoundary> Ends{};
  const int Threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, MaxEndThreads));
  {
    // The jthreads join when this block closes, so Ends is complete before it is returned.
    std::vector<std::jthread> Workers;
    for (int First = 0; First < Threads; ++First)
      Workers.emplace_back([&, First] {
        for (int Direction = First; Direction < DirectionSlots; Direction += Threads)
          Ends[Direction] = ExactBoundary(State, Direction);
      });
  }
  return Ends;
}

}  // namespace

// The signature comes last, once radius, objects and query are in place. Objects must fit into
// State.Objects.
TTrialState ExplorerTrial(const TExplorerInput& Input) {
  TTrialState State;
  State.Radius = Input.Radius;
  State.NearestCount = Input.NearestCount;
  State.ObjectCount = static_cast<std::int32_t>(Input.Objects.size());
  State.ClearObjects();
  std::copy(Input.Objects.begin(), Input.Objects.end(), State.Objects.begin());
  State.QueryX = Input.Query.X;
  State.QueryY = Input.Query.Y;
  ComputeStartSignature(State);
  return State;
}

std::optional<TExplorerScene> ComputeExplorerScene(const TExplorerInput& Input, const TStillWanted& StillWanted) {
  // An empty StillWanted means the scene is always wanted.
  auto Wanted = [&] { return !StillWanted || StillWanted(); };
  auto State = std::make_shared<TTrialState>(ExplorerTrial(Input));
  TNoTrail NoTrail;
  SweepFast(*State, NoTrail);
  if (!Wanted()) return std::nullopt;

  TExplorerScene Scene;
  if (IsNearestQuery(*State)) {
    Scene.Cell = ComputeNearestCell(*State);
  } else {
    // The figures shown keep the bounds the region files keep, or say why there are none.
    try {
      // A refusal does not end the scene: Region stays empty, Refusal keeps the reason, and the
      // other parts are still computed.
      Scene.Region = ComputeBoundedSafeRegion(*State);
    } catch (const EOutOfRange& Refused) {
      Scene.Refusal = Refused.what();
    }
  }
  if (!Wanted()) return std::nullopt;
  Scene.StarArea = StarArea(*State);
  for (int Object = 0; Object < State->UsedObjects(); ++Object)
    if (State->StartSignature[Object] == '1') Scene.Answer.push_back(Object);
  if (Input.WithExactEnds) {
    if (!Wanted()) return std::nullopt;
    Scene.Boundaries = ParallelExactBoundaries(*State);
  }
  if (Input.WithTrack) {
    if (!Wanted()) return std::nullopt;
    // Input is const, so its random source does not advance here and the same input draws the same
    // path again.
    Scene.Track = RunTrack(*State, Input.TrackRandom, TTrackSettings{});
  }
  // Moved only now, since the stages above still read through State.
  Scene.State = std::move(State);
  return Scene;
}

double SceneClearance(const TExplorerScene& Scene) {
  return Scene.Cell ? Scene.Cell->Clearance : Scene.Region.Clearance;
}

// The stored reason becomes an exception again, as an empty region would otherwise be written as a
// line of figures.
std::string ExplorerRegionLine(const TExplorerScene& Scene) {
  if (Scene.Cell) return NearestCellLine(1, *Scene.State, *Scene.Cell);
  if (!Scene.Refusal.empty()) throw EOutOfRange(Scene.Refusal);
  return RegionLine(1, *Scene.State, Scene.Region);
}

}  // namespace talvenor
