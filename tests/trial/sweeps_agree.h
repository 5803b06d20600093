#pragma once
// The check of the sweep differential tests: the fast sweep and the reference
// sweep of one prepared trial agree to the bit, in every safe distance and
// every trail probe.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "trial/sweep.h"
#include "trial/trial_state.h"

namespace talvenor {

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

// Sweeps a copy of Prepared both ways and expects the same bits everywhere;
// with Safe, hands back the reference's safe distances. The fast sweep into a
// sink that takes no trail (as a study's) leaves the state as it does with one.
inline void ExpectSweepsAgree(const TTrialState& Prepared, TPerDirection<double>* Safe = nullptr) {
  auto Reference = std::make_unique<TTrialState>(Prepared);
  auto Fast = std::make_unique<TTrialState>(Prepared);
  auto Untrailed = std::make_unique<TTrialState>(Prepared);
  TTrailFingerprint ReferenceTrail, FastTrail;
  TNoTrail NoTrail;
  SweepReference(*Reference, ReferenceTrail);
  SweepFast(*Fast, FastTrail);
  SweepFast(*Untrailed, NoTrail);
  ASSERT_EQ(Untrailed->SafeDist, Fast->SafeDist);
  ASSERT_EQ(Untrailed->Angle, Fast->Angle);
  ASSERT_EQ(Untrailed->Direction, Fast->Direction);
  ASSERT_EQ(Untrailed->DirectionCount, Fast->DirectionCount);
  SCOPED_TRACE(std::to_string(Reference->ObjectCount) + " objects, radius " + std::to_string(Reference->Radius));
  for (int Direction = 0; Direction < DirectionSlots; ++Direction)
    ASSERT_EQ(Fast->SafeDist[Direction], Reference->SafeDist[Direction]) << "direction " << Direction;
  ASSERT_EQ(Fast->SafeDist, Reference->SafeDist);
  ASSERT_EQ(FastTrail.Count, ReferenceTrail.Count);
  ASSERT_TRUE(FastTrail == ReferenceTrail) << "trail probes differ";
  ASSERT_EQ(Fast->Angle, Reference->Angle);
  if (Safe) std::copy(Reference->SafeDist.begin(), Reference->SafeDist.begin() + DirectionSlots, Safe->begin());
}

}  // namespace talvenor
