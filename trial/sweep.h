#pragma once
// The safe-distance sweep: for each of the 361 directions, how far the query
// point travels before the answer changes. Two sweeps give the same results
// bit for bit: the reference evaluates every object at every probe, as the
// definition reads; the fast one decides the same comparisons with far fewer.

#include "trial/trail_sink.h"
#include "trial/trial_state.h"

namespace talvenor {

enum class TSweepKind { Reference, Fast };

/// Evaluates the answer at the query point into InRange and StartSignature
/// (and Signature, with the probe on the query point).
void ComputeStartSignature(TTrialState& State);
/// The same, every object evaluated as the definition reads: the yardstick.
void ComputeStartSignatureReference(TTrialState& State);

/// Fills SafeDist[0..360] (the rest 0), leaves Angle at direction 360's angle,
/// and hands the trail to Trail, direction by direction outwards.
void Sweep(TSweepKind Kind, TTrialState& State, TTrailSink& Trail);

void SweepReference(TTrialState& State, TTrailSink& Trail);
void SweepFast(TTrialState& State, TTrailSink& Trail);

}  // namespace talvenor
