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

void ComputeStartSignature(TTrialState& State) {
  const TRangeTest InRange(State.Radius);
  if (IsNearestQuery(State) || !InRange.IsFiltered()) {
    ComputeStartSignatureReference(State);
    return;
  }
  std::fill(State.InRange.begin(), State.InRange.end(), 0);
  State.ProbeX = State.QueryX;
  State.ProbeY = State.QueryY;
  const int Count = State.UsedObjects();
  State.StartSignature.resize(static_cast<std::size_t>(Count));
  // Locals, so that the stores of the flags need not reload the state's fields.
  const TDataPoint* Objects = State.Objects.data();
  std::int32_t* Flags = State.InRange.data();
  char* Text = State.StartSignature.data();
  const double QueryX = State.QueryX, QueryY = State.QueryY;
  for (int I = 0; I < Count; ++I) {
    const bool In = InRange(QueryX, QueryY, Objects[I]);
    Flags[I] = In ? 1 : 0;
    Text[I] = In ? '1' : '0';
  }
  State.Signature = State.StartSignature;
}

}  // namespace talvenor
