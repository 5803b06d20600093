#pragma once
// Trials shared by the tests and the benchmarks: the benchmark grid, the
// differential test's stressed trials and a locked batch, each ready to sweep.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "trial/random_source.h"
#include "trial/trial_state.h"

namespace talvenor {

class TObjectPlacer;

/// A trial ready to sweep, as the trial procedure would leave it just before
/// its sweep: seeded with Seed, ObjectCount objects (uniform, or by Placer when
/// there is one) and then the query point placed, the radius set and the start
/// signature computed.
TTrialState PrepareTrial(std::uint32_t Seed, int ObjectCount, double Radius, const TObjectPlacer* Placer = nullptr);

/// A trial of hand-placed objects around a query point, its start signature
/// computed: the range query of Radius, or with NearestCount the kNN query.
TTrialState HandPlacedTrial(const std::vector<TDataPoint>& Objects, double QueryX, double QueryY, double Radius,
                            int NearestCount = 0);

/// The same trial with the kNN query of K nearest objects in place of a radius.
TTrialState PrepareNearestTrial(std::uint32_t Seed, int ObjectCount, int K);

/// The same trial, with the random source as its placement left it, for the
/// draws that follow it (a path).
struct TSeededTrial {
  std::unique_ptr<TTrialState> State;
  TRandomSource Random;
};
TSeededTrial SeededTrial(std::uint32_t Seed, int ObjectCount, double Radius, const TObjectPlacer* Placer = nullptr);

/// The trial of Placed's objects and radius with the query point at Query,
/// its start signature computed and swept fast: what a trial at that query
/// point would leave.
TTrialState SweptTrialAt(const TTrialState& Placed, TDataPoint Query);

/// The reference's distance from Object to the probe of Sample along Direction:
/// a radius equal to it puts the object exactly on the radius there.
double ProbeDistanceAt(const TTrialState& State, int Object, int Direction, int Sample);

/// The benchmark grid: every count with every radius, all with the same seed.
inline constexpr std::uint32_t GridSeed = 20261222;
inline constexpr std::array<int, 4> GridCounts = {10, 200, 1000, 5000};
inline constexpr std::array<double, 3> GridRadii = {0.1, 1, 10};

/// Trials chosen to stress the rounding: counts from 0 to 5000, radii from 0 to
/// 1000 and at exact object distances, objects on the query point and on each
/// other. Index runs from 0 to StressTrialCount - 1.
inline constexpr int StressTrialCount = 1000;
TTrialState StressTrial(int Index);

/// A fixed batch over a range of counts and radii, whose rows a stored hash
/// locks. Trial Index (0 to LockedBatchSize - 1) is seeded with
/// LockedBatchSeed + Index.
inline constexpr int LockedBatchSize = 384;
inline constexpr std::uint32_t LockedBatchSeed = 20261222;
struct TBatchTrial {
  std::uint32_t Seed = 0;
  int Objects = 0;
  double Radius = 0;
};
TBatchTrial LockedBatchTrial(int Index);

/// FNV-1a, 64 bits, over Bytes, continuing from Hash (its offset basis to start).
inline constexpr std::uint64_t Fnv1aBasis = 14695981039346656037ULL;
std::uint64_t Fnv1a64(std::string_view Bytes, std::uint64_t Hash = Fnv1aBasis);

}  // namespace talvenor
