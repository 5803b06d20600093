// The start answer with most objects decided in double: an object whose
// squared distance, in double, lies clearly below or above the squared radius
// has the flag the definition gives it, and only the few near the circle are
// evaluated as the definition reads (fast_sweep_exactness.md, step 11).

#include <algorithm>
#include <cstdint>

#include "geometry/answer.h"
#include "trial/knn_answer.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

// Squared distances within this share of the squared radius are evaluated as
// the definition reads; the double's roundings stay below 2^-49 of it (step 11).
constexpr double SquaredBand = 0x1p-44;
// Radii whose squares and the squares of distances near them are far from
// underflow and overflow in double; others are evaluated as the definition reads.
constexpr double SmallestFilteredRadius = 1e-100;
constexpr double LargestFilteredRadius = 1e100;

}  // namespace

void ComputeStartSignature(TTrialState& State) {
  const double R = State.Radius;
  if (IsNearestQuery(State) || !(R >= SmallestFilteredRadius && R <= LargestFilteredRadius)) {
    ComputeStartSignatureReference(State);
    return;
  }
  std::fill(State.InRange.begin(), State.InRange.end(), 0);
  State.ProbeX = State.QueryX;
  State.ProbeY = State.QueryY;
  const double SurelyInBelow = R * R * (1 - SquaredBand), SurelyOutAbove = R * R * (1 + SquaredBand);
  const int Count = State.UsedObjects();
  State.StartSignature.resize(static_cast<std::size_t>(Count));
  // Locals, so that the stores of the flags need not reload the state's fields.
  const TDataPoint* Objects = State.Objects.data();
  std::int32_t* Flags = State.InRange.data();
  char* Text = State.StartSignature.data();
  const double QueryX = State.QueryX, QueryY = State.QueryY;
  for (int I = 0; I < Count; ++I) {
    const double Dx = QueryX - Objects[I].X, Dy = QueryY - Objects[I].Y;
    const double Squared = Dx * Dx + Dy * Dy;
    const bool In = Squared < SurelyInBelow ||
                    (Squared <= SurelyOutAbove && IsInRange(QueryX, QueryY, Objects[I], R));
    Flags[I] = In ? 1 : 0;
    Text[I] = In ? '1' : '0';
  }
  State.Signature = State.StartSignature;
}

}  // namespace talvenor
