#include "trial/exact_boundary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "trial/approach_cone.h"
#include "trial/bearings.h"
#include "trial/extended_math.h"
#include "trial/knn_answer.h"
#include "trial/knn_boundary.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// The ideal bearing of every whole degree, not the rounded angle the sweep
// steps along: the processor's cosine and sine of Direction * pi / 180 in extended.
const TPerDirection<TBearing>& IdealBearings() {
  static const TPerDirection<TBearing> Table = [] {
    TPerDirection<TBearing> Result{};
    for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
      const long double Angle = static_cast<long double>(Direction) * PiExtended / 180;
      Result[Direction] = {ProcessorCos(Angle), ProcessorSin(Angle)};
    }
    return Result;
  }();
  return Table;
}

// Where the ray along (Cos, Sin) crosses object I's circle first: an object in
// the start answer leaves at the far root, one outside enters at the near root
// (at 0 if the query point lies within the circle); false when the ray misses
// the circle, only touches it, or has it behind.
bool ObjectCrossing(const TTrialState& State, int I, long double Cos, long double Sin, long double& Crossing) {
  const long double R = State.Radius;
  const long double Wx = static_cast<long double>(State.QueryX) - State.Objects[I].X;
  const long double Wy = static_cast<long double>(State.QueryY) - State.Objects[I].Y;
  // |W + t u|^2 = R^2 has roots -B -/+ sqrt(R^2 - Cross^2), u being a unit vector.
  const long double B = Wx * Cos + Wy * Sin;
  const long double Cross = Wx * Sin - Wy * Cos;
  const long double Discriminant = R * R - Cross * Cross;
  if (State.StartSignature[I] == '1') {
    Crossing = -B + std::sqrt(std::fmax(Discriminant, 0.0L));
    return true;
  }
  if (!(Discriminant > 0)) return false;
  const long double Far = -B + std::sqrt(Discriminant);
  if (Far <= 0) return false;
  Crossing = std::fmax(-B - std::sqrt(Discriminant), 0.0L);
  return true;
}

TBoundary BoundaryAt(const TTrialState& State, double Distance, int Object) {
  if (Object < 0) return {MaxTravel, -1, TBoundaryEvent::Capped};
  return {Distance, Object, State.StartSignature[Object] == '1' ? TBoundaryEvent::Leave : TBoundaryEvent::Enter};
}

// Radii up to which the key slack below holds (step 10); beyond, every object is looked at.
constexpr long double LargestKeyedRadius = 0x1p40L;
// Every object whose crossing c lies below MaxTravel has |start distance -
// radius| below c + KeySlack + RelativeKeySlack * radius (step 10).
constexpr long double KeySlack = 1e-5L;
constexpr long double RelativeKeySlack = 0x1p-28L;
// The cones of approach reach this far beyond the radius, as the sweep's (step 10).
constexpr long double ConeMargin = 1e-9L;
constexpr long double RelativeConeMargin = 0x1p-40L;
// Beyond the travel of the sweep's first change, how far a ray's candidates reach.
constexpr long double HintReach = 0.01L;
// Keys are bucketed by tenths of a unit.
constexpr int BucketsPerUnit = 10;
constexpr int BucketCount = static_cast<int>(MaxTravel) * BucketsPerUnit + 2;
// A ray whose candidates by key are no more than this many takes them all,
// without the cones of approach.
constexpr int FewCandidates = 48;

// The crossings of a ray found so far, and the boundary they give: the one the
// scan in object order of ExactBoundary gives (step 10).
class TCrossings {
 public:
  void Clear() { Found.clear(); }
  void Add(long double Crossing, int Object) {
    if (Crossing < MaxTravel) Found.push_back({Crossing, Object});
  }
  bool Any() const { return !Found.empty(); }
  /// The nearest crossing, as ExactBoundary stores it.
  double Distance() const {
    long double Least = Found.front().Crossing;
    for (const auto& F : Found) Least = std::min(Least, F.Crossing);
    return static_cast<double>(Least);
  }
  /// The object ExactBoundary ends on: the first in object order of those
  /// whose crossing rounds to Distance, unless later ones lie below Distance,
  /// of which the last.
  int Object(double Distance) const {
    int First = INT_MAX, LastBelow = -1;
    for (const auto& F : Found)
      if (static_cast<double>(F.Crossing) == Distance) First = std::min(First, F.Object);
    for (const auto& F : Found)
      if (F.Object > First && F.Crossing < Distance && static_cast<double>(F.Crossing) == Distance)
        LastBelow = std::max(LastBelow, F.Object);
    return LastBelow >= 0 ? LastBelow : First;
  }

 private:
  struct TFound {
    long double Crossing;
    int Object;
  };
  std::vector<TFound> Found;
};

// The exact boundaries of every ray, each from the objects that can decide it:
// those whose key |start distance - radius| lies within the travel of the
// sweep's first change along the ray (a hint, checked), and of those, when
// many, the ones whose cone of approach holds the ray.
class TExactRays {
 public:
  explicit TExactRays(const TTrialState& State)
      : State(State), Samples(TravelSamples()), R(State.Radius),
        Slack(KeySlack + RelativeKeySlack * R), FullReach(MaxTravel + Slack) {
    OrderByKey();
  }

  TBoundary Ray(int Direction) {
    const long double Hint = HintedReach(Direction);
    TBoundary Boundary;
    if (Hint < FullReach && Decide(Direction, Hint, Boundary)) return Boundary;
    Decide(Direction, FullReach, Boundary);
    return Boundary;
  }

 private:
  // Up to where the crossing of a ray lies when the sweep's first change along
  // it is right about it: just beyond the sample where the answer changed.
  long double HintedReach(int Direction) const {
    const int Change = FirstSampleAtLeast(State.SafeDist[Direction]) + 1;
    if (Change >= SampleCount || Samples[Change - 1] != State.SafeDist[Direction]) return FullReach;
    return Samples[Change] + HintReach + Slack;
  }

  // The boundary from the objects whose keys lie within Reach; false when an
  // object beyond may still decide it (step 10).
  bool Decide(int Direction, long double Reach, TBoundary& Boundary) {
    // Named, not bound: a lambda may not capture a structured binding before C++20, and clang 14 does not yet.
    const long double Cos = IdealBearings()[Direction].Cos, Sin = IdealBearings()[Direction].Sin;
    Crossings.Clear();
    const auto Look = [&](int Object) {
      long double Crossing;
      if (ObjectCrossing(State, Object, Cos, Sin, Crossing)) Crossings.Add(Crossing, Object);
    };
    const int Buckets = static_cast<int>(std::min(static_cast<double>(Reach) * BucketsPerUnit, BucketCount - 1.0));
    const int ByKey = BucketStart[Buckets + 1];
    if (ByKey <= FewCandidates) {
      for (int Slot = 0; Slot < ByKey; ++Slot) Look(Order[Slot]);
    } else {
      PrepareCones();
      for (int Object : Wide) {
        if (BucketOf[Object] > Buckets) break;
        Look(Object);
      }
      for (int Slot = NarrowStart[Direction]; Slot < NarrowStart[Direction + 1]; ++Slot) {
        if (BucketOf[Narrow[Slot]] > Buckets) break;
        Look(Narrow[Slot]);
      }
    }
    if (!Crossings.Any()) {
      Boundary = BoundaryAt(State, MaxTravel, -1);
      return Reach >= FullReach;
    }
    const double Distance = Crossings.Distance();
    Boundary = BoundaryAt(State, Distance, Crossings.Object(Distance));
    return Reach >= FullReach || std::nextafter(Distance, 2 * Distance + 1) + Slack <= Reach;
  }

  // Orders the objects whose key lies within FullReach by their key's bucket.
  void OrderByKey() {
    const int Count = State.UsedObjects();
    BucketOf.assign(Count, -1);
    Distance.assign(Count, 0);
    BucketStart.assign(BucketCount + 1, 0);
    for (int I = 0; I < Count; ++I) {
      const double Dx = State.Objects[I].X - State.QueryX, Dy = State.Objects[I].Y - State.QueryY;
      Distance[I] = std::sqrt(Dx * Dx + Dy * Dy);
      const long double Key = std::fabs(Distance[I] - R);
      if (!(Key <= FullReach)) continue;
      BucketOf[I] = static_cast<int>(std::min(static_cast<double>(Key) * BucketsPerUnit, BucketCount - 1.0));
      ++BucketStart[BucketOf[I] + 1];
    }
    for (int B = 0; B < BucketCount; ++B) BucketStart[B + 1] += BucketStart[B];
    std::vector<int> Fill(BucketStart.begin(), BucketStart.end() - 1);
    Order.assign(BucketStart[BucketCount], 0);
    for (int I = 0; I < Count; ++I)
      if (BucketOf[I] >= 0) Order[Fill[BucketOf[I]]++] = I;
  }

  // Splits the ordered objects into those looked at along every ray and, per
  // direction, those whose cone of approach holds it, each list in key order.
  void PrepareCones() {
    if (ConesReady) return;
    ConesReady = true;
    const long double Reach = R + std::max(ConeMargin, RelativeConeMargin * R);
    std::vector<std::pair<int, int>> Cones(Order.size(), {1, 0});
    NarrowStart.assign(DirectionSlots + 1, 0);
    for (std::size_t Slot = 0; Slot < Order.size(); ++Slot) {
      const int Object = Order[Slot];
      auto& [First, Last] = Cones[Slot];
      const bool Narrowed = State.StartSignature[Object] != '1' && Distance[Object] > Reach &&
                            NarrowApproachCone(State.Objects[Object].X - State.QueryX,
                                               State.Objects[Object].Y - State.QueryY, Distance[Object], Reach,
                                               First, Last);
      if (!Narrowed) {
        Wide.push_back(Object);
        First = 1, Last = 0;
        continue;
      }
      ForEachConeDirection(First, Last, [&](int Direction) { ++NarrowStart[Direction + 1]; });
    }
    for (int D = 0; D <= DirectionCountValue; ++D) NarrowStart[D + 1] += NarrowStart[D];
    Narrow.assign(static_cast<std::size_t>(NarrowStart.back()), 0);
    std::vector<int> Fill(NarrowStart.begin(), NarrowStart.end() - 1);
    for (std::size_t Slot = 0; Slot < Order.size(); ++Slot)
      ForEachConeDirection(Cones[Slot].first, Cones[Slot].second,
                           [&](int Direction) { Narrow[Fill[Direction]++] = Order[Slot]; });
  }

  const TTrialState& State;
  const std::array<double, SampleCount + 1>& Samples;
  const long double R;
  const long double Slack;      // the key slack of the trial's radius
  const long double FullReach;  // no object with a larger key crosses before MaxTravel
  std::vector<double> Distance;    // start distance per object, in double
  std::vector<int> BucketOf;       // per object its key's bucket; -1 beyond FullReach
  std::vector<int> BucketStart;    // per bucket the first slot of Order
  std::vector<int> Order;          // the objects within FullReach, in key-bucket order
  bool ConesReady = false;
  std::vector<int> Wide, Narrow, NarrowStart;
  TCrossings Crossings;
};

}  // namespace

const char* BoundaryEventName(TBoundaryEvent Event) {
  switch (Event) {
    case TBoundaryEvent::Enter: return "enter";
    case TBoundaryEvent::Leave: return "leave";
    case TBoundaryEvent::Capped: return "capped";
    case TBoundaryEvent::Swap: return "swap";
  }
  return "";
}

TBoundary ExactBoundary(const TTrialState& State, int Direction) {
  if (IsNearestQuery(State)) return NearestBoundary(State, Direction);
  const auto [Cos, Sin] = IdealBearings()[Direction];
  TBoundary Best{MaxTravel, -1, TBoundaryEvent::Capped};
  for (int I = 0; I < State.UsedObjects(); ++I) {
    long double Crossing;
    if (ObjectCrossing(State, I, Cos, Sin, Crossing) && Crossing < Best.Distance)
      Best = BoundaryAt(State, static_cast<double>(Crossing), I);
  }
  return Best;
}

TPerDirection<TBoundary> ExactBoundaries(const TTrialState& State) {
  if (IsNearestQuery(State)) return NearestBoundaries(State);
  TPerDirection<TBoundary> Result{};
  if (!(State.Radius <= LargestKeyedRadius)) {
    for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) Result[Direction] = ExactBoundary(State, Direction);
    return Result;
  }
  TExactRays Rays(State);
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) Result[Direction] = Rays.Ray(Direction);
  return Result;
}

}  // namespace talvenor
