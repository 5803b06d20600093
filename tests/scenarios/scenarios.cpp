#include "tests/scenarios/scenarios.h"

#include <iterator>

#include "trial/answer.h"
#include "trial/random_source.h"
#include "trial/sweep.h"
#include "trial/trail_sink.h"
#include "trial/travel_samples.h"
#include "trial/trial_setup.h"

namespace talvenor {

TSeededTrial SeededTrial(std::uint32_t Seed, int ObjectCount, double Radius, const TObjectPlacer* Placer) {
  TSeededTrial Trial{std::make_unique<TTrialState>(), {}};
  Trial.Random.Seed(Seed);
  Trial.State->Radius = Radius;
  Trial.State->ObjectCount = ObjectCount;
  PlaceObjectsAndQuery(*Trial.State, Trial.Random, Placer);
  ComputeStartSignature(*Trial.State);
  return Trial;
}

TTrialState PrepareTrial(std::uint32_t Seed, int ObjectCount, double Radius, const TObjectPlacer* Placer) {
  return std::move(*SeededTrial(Seed, ObjectCount, Radius, Placer).State);
}

TTrialState SweptTrialAt(const TTrialState& Placed, TDataPoint Query) {
  TTrialState State = Placed;
  State.QueryX = Query.X;
  State.QueryY = Query.Y;
  ComputeStartSignature(State);
  TNoTrail NoTrail;
  SweepFast(State, NoTrail);
  return State;
}

double ProbeDistanceAt(const TTrialState& State, int Object, int Direction, int Sample) {
  const double Angle = DirectionAngle(Direction);
  const double Travel = TravelSamples()[Sample];
  const double ProbeX = ProbeCoordinate(ProcessorCos(Angle), Travel, State.QueryX);
  const double ProbeY = ProbeCoordinate(ProcessorSin(Angle), Travel, State.QueryY);
  return ProbeDistance(ProbeX, ProbeY, State.Objects[Object]);
}

TTrialState PrepareNearestTrial(std::uint32_t Seed, int ObjectCount, int K) {
  TTrialState State = PrepareTrial(Seed, ObjectCount, 0);
  State.NearestCount = K;
  ComputeStartSignature(State);
  return State;
}

TTrialState HandPlacedTrial(const std::vector<TDataPoint>& Objects, double QueryX, double QueryY, double Radius,
                            int NearestCount) {
  TTrialState State;
  State.Radius = Radius;
  State.NearestCount = NearestCount;
  State.QueryX = QueryX;
  State.QueryY = QueryY;
  State.ObjectCount = static_cast<int>(Objects.size());
  std::copy(Objects.begin(), Objects.end(), State.Objects.begin());
  ComputeStartSignature(State);
  return State;
}

TTrialState StressTrial(int Index) {
  TRandomSource Pick;
  Pick.Seed(0x9E3779B9U * static_cast<std::uint32_t>(Index + 1));
  auto Draw = [&](double Below) { return static_cast<double>(Pick.NextReal() * Below); };

  TTrialState State;
  // Mostly modest counts, where the reference is quick; every tenth case crowded.
  const int Count = Index % 10 == 0 ? static_cast<int>(Draw(5001)) : static_cast<int>(Draw(Index % 3 == 0 ? 300 : 40));
  static const double Radii[] = {0, 1e-300, 1e-12, 0.05, 0.1, 0.35, 1, 2.5, 7.3, 10, 33.3, 1000};
  State.Radius = Radii[static_cast<int>(Draw(std::size(Radii)))];
  State.ObjectCount = Count;
  TRandomSource Place;
  Place.Seed(static_cast<std::uint32_t>(Index) * 2654435761U);
  PlaceObjectsAndQuery(State, Place);
  if (Count > 0) {
    if (Draw(1) < 0.3) State.Objects[static_cast<int>(Draw(Count))] = {State.QueryX, State.QueryY};
    if (Draw(1) < 0.3) State.Objects[static_cast<int>(Draw(Count))] = State.Objects[static_cast<int>(Draw(Count))];
    // A radius that puts some object exactly on it: at the query point, or at a
    // probe some way along a ray, so that a sample's distance equals it to the bit.
    if (Draw(1) < 0.35) {
      const int Object = static_cast<int>(Pick.NextReal() * State.UsedObjects());
      const int Direction = static_cast<int>(Pick.NextReal() * DirectionSlots);
      const int Sample = static_cast<int>(Pick.NextReal() * 60);
      State.Radius = ProbeDistanceAt(State, Object, Direction, Sample);
    }
    // Beyond a few dozen objects, rays are kept short so that the reference stays
    // affordable: a radius that holds every object, or none, would run every ray
    // to its end, at the cost of every object at every one of its probes.
    if (Count > 40 && !(State.Radius >= 0.35 && State.Radius <= 12)) State.Radius = 1 + Draw(10);
  }
  ComputeStartSignature(State);
  return State;
}

TBatchTrial LockedBatchTrial(int Index) {
  // Every count meets every radius four times, each time with another seed.
  static constexpr int Counts[] = {0, 1, 5, 10, 40, 200, 1000, 5000};
  static constexpr double Radii[] = {0, 0.05, 0.1, 0.35, 1, 2.5, 7.3, 10, 33.3, 60, 150, 1000};
  constexpr int CountKinds = static_cast<int>(std::size(Counts));
  constexpr int RadiusKinds = static_cast<int>(std::size(Radii));
  static_assert(LockedBatchSize % (CountKinds * RadiusKinds) == 0);
  return {LockedBatchSeed + static_cast<std::uint32_t>(Index), Counts[Index % CountKinds],
          Radii[Index / CountKinds % RadiusKinds]};
}

std::uint64_t Fnv1a64(std::string_view Bytes, std::uint64_t Hash) {
  for (const char Byte : Bytes) {
    Hash ^= static_cast<unsigned char>(Byte);
    Hash *= 1099511628211ULL;
  }
  return Hash;
}

}  // namespace talvenor
