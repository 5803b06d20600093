/*
 * Copies the chosen objects, in the order of Near, into a reusable trial whose arrays grow but
 * never shrink.
 */
#include "motion/near_objects.h"

namespace talvenor {

void TakeNearObjects(const TTrialState& From, std::span<const int> Near, double X, double Y, TTrialState& Work) {
  const std::size_t Count = Near.size();
  // Entries from Count on may be stale; ObjectCount bounds the live ones.
  if (Work.Objects.size() < Count) {
    Work.Objects.resize(Count);
    Work.InRange.resize(Count);
  }
  Work.Radius = From.Radius;
  Work.NearestCount = From.NearestCount;
  Work.ObjectCount = static_cast<std::int32_t>(Count);
  for (std::size_t K = 0; K < Count; ++K) Work.Objects[K] = From.Objects[Near[K]];
  Work.QueryX = X;
  Work.QueryY = Y;
}

}  // namespace talvenor
