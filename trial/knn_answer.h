#pragma once
// The k-nearest-neighbour query's answer: the K objects nearest to a position,
// the distances computed with the range query's stored roundings, ties going
// to the lower object index. Every kNN sweep, boundary and cell ranks objects
// with NearerInOrder, so they agree on ties.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "trial/answer.h"
#include "trial/trial_state.h"

namespace talvenor {

/// True when object A at distance DistanceA comes before object B at DistanceB.
inline bool NearerInOrder(double DistanceA, int A, double DistanceB, int B) {
  return DistanceA < DistanceB || (DistanceA == DistanceB && A < B);
}

/// The trial's query is the k-nearest-neighbour query.
inline bool IsNearestQuery(const TTrialState& State) { return State.NearestCount > 0; }

/// How many objects the answer holds: K, or every object when there are fewer.
inline int NearestAnswerSize(const TTrialState& State) {
  return std::min(static_cast<int>(State.NearestCount), State.UsedObjects());
}

/// Flags[i] := 1 for the NearestAnswerSize objects first in the nearest order
/// from (X, Y), 0 for the others, evaluating every object as the definition reads.
void NearestFlags(const TTrialState& State, double X, double Y, std::span<std::int32_t> Flags);

/// The distances of every object from the query point, as the answer there ranks them.
std::vector<double> StartDistances(const TTrialState& State);

/// The objects by their start distance, as the kNN sweep, boundary and cell
/// look at them: those in the start answer (StartSignature) farthest first,
/// the others nearest first, each in the nearest order.
struct TNearestRanking {
  std::vector<double> Start;  ///< per object, its start distance
  std::vector<int> Inside;    ///< the start answer, farthest first
  std::vector<int> Outside;   ///< the other objects, nearest first
};
TNearestRanking RankByStartDistance(const TTrialState& State);

}  // namespace talvenor
