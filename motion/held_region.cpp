#include "motion/held_region.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "motion/near_objects.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// Every object of a held answer lies within the radius of the contact
// position but for the roundings of where the path crosses its circle; the
// search reaches this much farther, and counts what it finds.
constexpr long double AnswerSearchSlack = 1e-3L;
// A circle is left out only when its computed distance from the position
// exceeds the reach by this, relative to the coordinates: far above the
// roundings of an extended distance.
constexpr long double KeySlack = 1e-12L;
// The region's perimeter, a sum of arc lengths computed in extended, is
// trusted to this share (held_region_exactness.md, step 3).
constexpr long double PerimeterShare = 1e-6L;
// The first reach, and how the next search widens it.
constexpr long double LeastFirstReach = 0.05L;
constexpr long double FirstReachGrowth = 1.1L;
constexpr long double ReachGrowth = 8;
constexpr long double LeastGrowth = 1.5L;
constexpr long double LargestStep = 4;

// Whether the loops of the region carry an arc of the clipping circle.
bool Clipped(const TSafeRegion& Region) {
  for (const TRegionLoop& Loop : Region.Loops)
    for (const TRegionArc& Arc : Loop.Arcs)
      if (Arc.Object < 0) return true;
  return false;
}

}  // namespace

THeldRegion::THeldRegion(const TTrialState& State, const TObjectGrid& Grid)
    : State(State), Grid(Grid), Work(std::make_unique<TTrialState>()) {}

bool THeldRegion::CirclesWithin(double X, double Y, long double Reach, const std::vector<char>& Flags,
                                std::int64_t AnswerSize, std::vector<int>& Near) const {
  const long double R = State.Radius;
  const long double Slack = KeySlack * (1 + R + Reach + std::fabs(static_cast<long double>(X)) + std::fabs(static_cast<long double>(Y)));
  const long double Around = R + std::max(Reach, AnswerSearchSlack) + Slack;
  std::int64_t Answer = 0;
  Near.clear();
  Grid.ForEachNear(X - Around, X + Around, Y - Around, Y + Around, [&](int I) {
    const TDataPoint& O = State.Objects[I];
    const long double Dx = static_cast<long double>(O.X) - X, Dy = static_cast<long double>(O.Y) - Y;
    const long double D = std::sqrt(Dx * Dx + Dy * Dy);
    Answer += Flags[I];
    // The disc of an object of the answer holds the whole reach, any other misses it.
    if (Flags[I] ? R - D <= Reach + Slack : D - R <= Reach + Slack) Near.push_back(I);
  });
  std::sort(Near.begin(), Near.end());
  return Answer == AnswerSize;
}

TSafeRegion THeldRegion::RegionOf(const std::vector<int>& Near, double X, double Y, const std::vector<char>& Flags) {
  TakeNearObjects(State, Near, X, Y, *Work);
  Work->StartSignature.assign(Near.size(), '0');
  for (std::size_t K = 0; K < Near.size(); ++K)
    if (Flags[Near[K]]) Work->StartSignature[K] = '1';
  TSafeRegion Region = ComputeSafeRegion(*Work);
  for (int& Guard : Region.Guards) Guard = Near[Guard];
  for (TRegionLoop& Loop : Region.Loops)
    for (TRegionArc& Arc : Loop.Arcs)
      if (Arc.Object >= 0) Arc.Object = Near[Arc.Object];
  return Region;
}

TSafeRegion THeldRegion::At(double X, double Y, const std::vector<char>& Flags, std::int64_t AnswerSize) {
  std::vector<int> Near;
  const int Count = State.UsedObjects();
  if (State.Radius > 0) {
    long double Reach = std::max(LeastFirstReach, FirstReachGrowth * LastReach);
    // Beyond the clipping circle and the radius on both sides of it, every circle passes within the reach.
    // Near most objects, or where an empty answer's region reached the clipping
    // circle the last time (sparse discs), the whole trial costs about as much.
    const bool TryNear = AnswerSize > 0 || !EmptyAnswerReachedTheClip;
    while (TryNear && Reach < 2 * (MaxTravel + State.Radius) && CirclesWithin(X, Y, Reach, Flags, AnswerSize, Near) &&
           2 * static_cast<int>(Near.size()) < Count) {
      TSafeRegion Region = RegionOf(Near, X, Y, Flags);
      // No region of fewer constraints: none of all of them (step 3). Its
      // clearance is the only figure that reads the objects left out.
      if (Region.Loops.empty()) {
        Region.Clearance = Grid.ClearanceAt(X, Y);
        return Region;
      }
      // Every point of the region lies within half its perimeter of the position (step 2).
      const long double Extent = Region.Perimeter * (0.5L + PerimeterShare) + PerimeterShare;
      if (!Clipped(Region) && Extent < Reach) {
        LastReach = Extent;
        if (AnswerSize == 0) EmptyAnswerReachedTheClip = false;
        return Region;
      }
      // A region found from too few circles is too large: widen a little past it, or double.
      const bool Bounded = !Clipped(Region) && Extent < LargestStep * Reach;
      Reach = Bounded ? std::max(FirstReachGrowth * Extent, LeastGrowth * Reach) : ReachGrowth * Reach;
    }
  }
  LastReach = 0;
  Near.resize(static_cast<std::size_t>(Count));
  std::iota(Near.begin(), Near.end(), 0);
  TSafeRegion Region = RegionOf(Near, X, Y, Flags);
  if (AnswerSize == 0) EmptyAnswerReachedTheClip = Clipped(Region);
  return Region;
}

}  // namespace talvenor
