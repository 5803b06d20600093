// The fast sweep against the reference sweep: every safe distance and every
// trail probe must be the same bits, on trials chosen to stress the rounding
// and on the trials the benchmarks time.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"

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

// Sweeps a copy of Prepared both ways and expects the same bits everywhere.
void ExpectSweepsAgree(const TTrialState& Prepared) {
  auto Reference = std::make_unique<TTrialState>(Prepared);
  auto Fast = std::make_unique<TTrialState>(Prepared);
  TTrailFingerprint ReferenceTrail, FastTrail;
  SweepReference(*Reference, ReferenceTrail);
  SweepFast(*Fast, FastTrail);
  SCOPED_TRACE(std::to_string(Reference->ObjectCount) + " objects, radius " + std::to_string(Reference->Radius));
  for (int Direction = 0; Direction < DirectionSlots; ++Direction)
    ASSERT_EQ(Fast->SafeDist[Direction], Reference->SafeDist[Direction]) << "direction " << Direction;
  ASSERT_EQ(Fast->SafeDist, Reference->SafeDist);
  ASSERT_EQ(FastTrail.Count, ReferenceTrail.Count);
  ASSERT_TRUE(FastTrail == ReferenceTrail) << "trail probes differ";
  ASSERT_EQ(Fast->Angle, Reference->Angle);
}

class SweepsAgree : public testing::TestWithParam<int> {};

constexpr int TrialsPerShard = 100;
static_assert(StressTrialCount % TrialsPerShard == 0);

TEST_P(SweepsAgree, OnStressedTrials) {
  for (int Index = GetParam() * TrialsPerShard; Index < (GetParam() + 1) * TrialsPerShard; ++Index) {
    SCOPED_TRACE("case " + std::to_string(Index));
    ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(*std::make_unique<TTrialState>(StressTrial(Index))));
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, SweepsAgree, testing::Range(0, StressTrialCount / TrialsPerShard));

// Every trial the sweep benchmark times, one test each.
class GridSweepsAgree : public testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(GridSweepsAgree, OnTheBenchmarkGrid) {
  const auto [Objects, Radius] = GetParam();
  ExpectSweepsAgree(*std::make_unique<TTrialState>(PrepareTrial(GridSeed, Objects, Radius)));
}

INSTANTIATE_TEST_SUITE_P(Grid, GridSweepsAgree, testing::Combine(testing::ValuesIn(GridCounts), testing::ValuesIn(GridRadii)));

}  // namespace
}  // namespace talvenor
