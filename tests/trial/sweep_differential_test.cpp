// The fast sweep against the reference sweep on trials chosen to stress the
// rounding: every safe distance and every trail probe must be the same bits.

#include <gtest/gtest.h>

#include <cstring>

#include "trial/answer.h"
#include "trial/random_source.h"
#include "trial/sweep.h"
#include "trial/travel_samples.h"
#include "trial/trial_setup.h"

namespace talvenor {
namespace {

// Fingerprints the trail in order: the count and a hash of every coordinate's bits.
class TTrailFingerprint final : public TTrailSink {
 public:
  void TrailPixel(double ProbeX, double ProbeY) override {
    Mix(ProbeX);
    Mix(ProbeY);
    ++Count;
  }
  bool operator==(const TTrailFingerprint& Other) const { return Hash == Other.Hash && Count == Other.Count; }
  std::uint64_t Hash = 1469598103934665603ULL;
  std::uint64_t Count = 0;

 private:
  void Mix(double Value) {
    std::uint64_t Bits;
    std::memcpy(&Bits, &Value, sizeof Bits);
    Hash = (Hash ^ Bits) * 1099511628211ULL;
  }
};

// Radii that put some object exactly on the radius: at the query point, or at
// a probe some way along a ray, so that a sample's distance equals it to the bit.
double ExactDistanceRadius(const TTrialState& State, TRandomSource& Pick) {
  const TDataPoint& Object = State.Objects[Pick.NextReal() * State.UsedObjects()];
  const int Direction = static_cast<int>(Pick.NextReal() * 361);
  const int Sample = static_cast<int>(Pick.NextReal() * 60);
  const double Angle = DirectionAngle(Direction);
  const double Travel = TravelSamples()[Sample];
  const double ProbeX = ProbeCoordinate(ProcessorCos(Angle), Travel, State.QueryX);
  const double ProbeY = ProbeCoordinate(ProcessorSin(Angle), Travel, State.QueryY);
  return ProbeDistance(ProbeX, ProbeY, Object);
}

// A trial for case Index: counts from 0 to 5000, radii from 0 to 1000 and at
// exact object distances, objects on the query point and on each other.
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
  if (Count == 0) return State;

  if (Draw(1) < 0.3) State.Objects[static_cast<int>(Draw(Count))] = {State.QueryX, State.QueryY};
  if (Draw(1) < 0.3) State.Objects[static_cast<int>(Draw(Count))] = State.Objects[static_cast<int>(Draw(Count))];
  if (Draw(1) < 0.35) State.Radius = ExactDistanceRadius(State, Pick);
  // Beyond a few dozen objects, rays are kept short so that the reference stays
  // affordable: a radius that holds every object, or none, would run every ray
  // to its end, at the cost of every object at every one of its probes.
  if (Count > 40 && !(State.Radius >= 0.35 && State.Radius <= 12)) State.Radius = 1 + Draw(10);
  return State;
}

class SweepsAgree : public testing::TestWithParam<int> {};

constexpr int TrialsPerShard = 100;

TEST_P(SweepsAgree, OnStressedTrials) {
  for (int Index = GetParam() * TrialsPerShard; Index < (GetParam() + 1) * TrialsPerShard; ++Index) {
    TTrialState Reference = StressTrial(Index);
    ComputeStartSignature(Reference);
    TTrialState Fast = Reference;
    TTrailFingerprint ReferenceTrail, FastTrail;
    SweepReference(Reference, ReferenceTrail);
    SweepFast(Fast, FastTrail);
    SCOPED_TRACE("case " + std::to_string(Index) + ", " + std::to_string(Reference.ObjectCount) + " objects, radius " +
                 std::to_string(Reference.Radius));
    for (int Direction = 0; Direction <= 360; ++Direction)
      ASSERT_EQ(Fast.SafeDist[Direction], Reference.SafeDist[Direction]) << "direction " << Direction;
    ASSERT_EQ(Fast.SafeDist, Reference.SafeDist);
    ASSERT_EQ(FastTrail.Count, ReferenceTrail.Count);
    ASSERT_TRUE(FastTrail == ReferenceTrail) << "trail probes differ";
    ASSERT_EQ(Fast.Angle, Reference.Angle);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, SweepsAgree, testing::Range(0, 10));

}  // namespace
}  // namespace talvenor
