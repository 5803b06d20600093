// A whole batch locked to stored hashes: any change to the placement, the
// sweep or the row texts of any of its trials changes them. The hash is
// FNV-1a 64 over the bytes named below, trial after trial.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/scenarios/scenarios.h"
#include "procedure/reports.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

TEST(SweepDeterminism, LockedBatchGivesTheStoredHashes) {
  // Over each trial's result row and a line feed, as the window appends it.
  constexpr std::uint64_t RowsHash = 0x2061881866B79D04ULL;
  // Over the 8 bytes of each of SafeDist[0..360], in memory order (little-endian).
  constexpr std::uint64_t SafeDistHash = 0x24B3A2E7D22A6B67ULL;
  std::uint64_t Rows = Fnv1aBasis, SafeDist = Fnv1aBasis;
  auto State = std::make_unique<TTrialState>();
  for (int Index = 0; Index < LockedBatchSize; ++Index) {
    const TBatchTrial Trial = LockedBatchTrial(Index);
    *State = PrepareTrial(Trial.Seed, Trial.Objects, Trial.Radius);
    TNoTrail Trail;
    SweepFast(*State, Trail);
    Rows = Fnv1a64(ResultRow(*State) + '\n', Rows);
    SafeDist = Fnv1a64({reinterpret_cast<const char*>(State->SafeDist.data()), DirectionSlots * sizeof(double)}, SafeDist);
  }
  EXPECT_EQ(Rows, RowsHash) << std::hex << Rows;
  EXPECT_EQ(SafeDist, SafeDistHash) << std::hex << SafeDist;
}

}  // namespace
}  // namespace talvenor
