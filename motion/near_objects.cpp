#include "motion/near_objects.h"

#include <algorithm>

namespace talvenor {

std::vector<int> ObjectsInBox(const TObjectGrid& Grid, long double MinX, long double MaxX, long double MinY,
                              long double MaxY) {
  std::vector<int> Near;
  Grid.ForEachNear(MinX, MaxX, MinY, MaxY, [&](int I) { Near.push_back(I); });
  std::sort(Near.begin(), Near.end());
  return Near;
}

void TakeNearObjects(const TTrialState& From, std::span<const int> Near, double X, double Y, TTrialState& Work) {
  const std::size_t Count = Near.size();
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
