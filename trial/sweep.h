#pragma once
// The safe-distance sweep: for each of the 361 directions, how far the query
// point travels before the answer changes. Two sweeps give the same results
// bit for bit: the reference evaluates every object at every probe, as the
// definition reads; the fast one decides the same comparisons with far fewer.

#include <cstdint>
#include <utility>
#include <vector>

#include "trial/trail_sink.h"
#include "trial/trial_state.h"

namespace talvenor {

enum class TSweepKind { Reference, Fast };

/// The fast sweep's buffers, kept between sweeps so that a worker's trials use
/// them again instead of allocating and faulting them in: one per thread,
/// never shared. What they hold between sweeps means nothing.
struct TSweepWorkspace {
  /// One level's objects, by their slot in key order: those looked at in every
  /// direction, and per direction those whose cone contains it, at
  /// Narrow[NarrowStart[d] .. NarrowStart[d+1]).
  struct TLevelLists {
    std::vector<int> Wide, Narrow, NarrowStart;
  };
  /// What the rays read of an object kept, side by side in key order, so that
  /// a ray's scan reads neighbouring memory instead of four tables per object.
  struct TSlot {
    double Key;            ///< |start distance - radius|
    double Wx, Wy;         ///< query point - object, each rounded once
    double StartDistance;  ///< in double (step 1 of the exactness note)
    int Object;            ///< its index
    int Bucket;            ///< its key's bucket
    bool StartsIn;
  };
  TLevelLists Lists;
  std::vector<TSlot> Slots;
  std::vector<double> Key, StartDistance;
  std::vector<int> Kept, BucketOf, Order, BucketStart, Fill;
  std::vector<std::uint64_t> Packed;
  std::vector<std::uint32_t> Groups;
  std::vector<char> StartsIn;
  std::vector<std::pair<int, int>> Cones;
};

/// Evaluates the answer at the query point into InRange and StartSignature
/// (and Signature, with the probe on the query point).
void ComputeStartSignature(TTrialState& State);
/// The same, every object evaluated as the definition reads: the yardstick.
void ComputeStartSignatureReference(TTrialState& State);

/// Fills SafeDist[0..360] (the rest 0), leaves Angle at direction 360's angle,
/// and hands the trail to Trail, direction by direction outwards.
void Sweep(TSweepKind Kind, TTrialState& State, TTrailSink& Trail, TSweepWorkspace* Workspace = nullptr);

void SweepReference(TTrialState& State, TTrailSink& Trail);
/// With a workspace its buffers are used (and kept); without, the sweep makes its own.
void SweepFast(TTrialState& State, TTrailSink& Trail, TSweepWorkspace* Workspace = nullptr);

}  // namespace talvenor
