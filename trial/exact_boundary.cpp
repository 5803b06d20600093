#include "trial/exact_boundary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "trial/approach_cone.h"
#include "trial/bearings.h"
#include "trial/degree_gap.h"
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

// Radii up to which the key slack below holds (step 10).
constexpr long double LargestKeyedRadius = 0x1p40L;
// Every object whose crossing c lies below MaxTravel has |start distance -
// radius| below c + KeySlack + RelativeKeySlack * radius (step 10).
constexpr long double KeySlack = 1e-5L;
constexpr long double RelativeKeySlack = 0x1p-28L;
// The cones of approach reach this far beyond the radius, as the sweep's (step 10).
constexpr long double ConeMargin = 1e-9L;
constexpr long double RelativeConeMargin = 0x1p-40L;
// Keys are bucketed by tenths of a unit.
constexpr int BucketsPerUnit = 10;
constexpr int BucketCount = static_cast<int>(MaxTravel) * BucketsPerUnit + 2;
// A ray that has looked at this many objects in key order and may still meet
// a nearer crossing is decided with the cones of approach instead.
constexpr int FewCandidates = 48;

// The least double at least Value: limits on keys, compared with keys in double.
double RoundedUp(long double Value) {
  const double Rounded = static_cast<double>(Value);
  return Rounded >= Value ? Rounded : std::nextafter(Rounded, 2 * Rounded + 1);
}

// The bucket of a key (or of a limit on keys): monotone in the key, so keys in
// a lower bucket are smaller.
int BucketOfKey(double Key) { return static_cast<int>(std::min(Key * BucketsPerUnit, BucketCount - 1.0)); }

// The crossings of a ray found so far, and the boundary they give: the one the
// scan in object order of ExactBoundary gives (step 10).
class TCrossings {
 public:
  void Clear() {
    Found.clear();
    Least = MaxTravel;
  }
  /// True when the crossing is the nearest so far.
  bool Add(long double Crossing, int Object) {
    if (!(Crossing < MaxTravel)) return false;
    Found.push_back({Crossing, Object});
    if (!(Crossing < Least)) return false;
    Least = Crossing;
    return true;
  }
  bool Any() const { return !Found.empty(); }
  /// The nearest crossing, as ExactBoundary stores it.
  double Distance() const { return static_cast<double>(Least); }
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
  long double Least = MaxTravel;
};

// The exact boundaries of every ray, each from the objects that can decide it:
// the objects in increasing order of their key |start distance - radius|, up
// to the key beyond which no object can cross as near as the nearest crossing
// found so far; a ray that meets no near crossing among its first few takes,
// of the objects by key, those looked at along every ray and those whose cone
// of approach holds it.
class TExactRays {
 public:
  explicit TExactRays(const TTrialState& State)
      : State(State), R(State.Radius), Slack(KeySlack + RelativeKeySlack * R),
        FullReach(RoundedUp(MaxTravel + Slack)) {
    OrderByKey();
  }

  TBoundary Ray(int Direction) {
    const long double Cos = IdealBearings()[Direction].Cos, Sin = IdealBearings()[Direction].Sin;
    Crossings.Clear();
    if (ConesReady || !DecideByKey(Cos, Sin)) DecideByCones(Direction, Cos, Sin);
    if (!Crossings.Any()) return BoundaryAt(State, MaxTravel, -1);
    const double Distance = Crossings.Distance();
    return BoundaryAt(State, Distance, Crossings.Object(Distance));
  }

 private:
  // True when the object's crossing is the nearest so far.
  bool Look(int Object, long double Cos, long double Sin) {
    long double Crossing;
    return ObjectCrossing(State, Object, Cos, Sin, Crossing) && Crossings.Add(Crossing, Object);
  }

  // No object whose key exceeds this can be near the nearest crossing found
  // so far (step 10): nextafter(D) + s, rounded up to a double.
  double KeyLimit() const {
    if (!Crossings.Any()) return FullReach;
    const double D = Crossings.Distance();
    return RoundedUp(std::nextafter(D, 2 * D + 1) + Slack);
  }

  // Looks at the objects in key order until the next key exceeds the limit;
  // false, with the crossings so far, after FewCandidates when it does not.
  bool DecideByKey(long double Cos, long double Sin) {
    double Limit = FullReach;
    for (int Slot = 0, Bucket = -1; Slot < static_cast<int>(Order.size()); ++Slot) {
      if (BucketOf[Order[Slot]] != Bucket) SortBucket(Bucket = BucketOf[Order[Slot]]);
      const int Object = Order[Slot];  // read after the sort, which may move it
      if (Key[Object] > Limit) return true;
      if (Slot == FewCandidates) return false;
      if (Look(Object, Cos, Sin)) Limit = KeyLimit();
    }
    return true;
  }

  // Looks at the objects looked at along every ray and those whose cone holds
  // this one, each list in bucket order, up to the limit.
  void DecideByCones(int Direction, long double Cos, long double Sin) {
    PrepareCones();
    Crossings.Clear();
    const auto LookUpToLimit = [&](const int* From, const int* To) {
      for (double Limit = KeyLimit(); From != To; ++From) {
        if (BucketOf[*From] > BucketOfKey(Limit)) break;
        if (Key[*From] > Limit) continue;
        if (Look(*From, Cos, Sin)) Limit = KeyLimit();
      }
    };
    LookUpToLimit(Wide.data(), Wide.data() + Wide.size());
    LookUpToLimit(Narrow.data() + NarrowStart[Direction], Narrow.data() + NarrowStart[Direction + 1]);
  }

  // Orders the objects whose key lies within FullReach by their key's bucket.
  void OrderByKey() {
    const int Count = State.UsedObjects();
    Distance.resize(Count);
    Key.resize(Count);
    BucketOf.resize(Count);
    BucketStart.assign(BucketCount + 1, 0);
    const double Radius = State.Radius;
    for (int I = 0; I < Count; ++I) {
      const double Dx = State.Objects[I].X - State.QueryX, Dy = State.Objects[I].Y - State.QueryY;
      Distance[I] = std::sqrt(Dx * Dx + Dy * Dy);
      Key[I] = std::fabs(Distance[I] - Radius);
      BucketOf[I] = Key[I] <= FullReach ? BucketOfKey(Key[I]) : -1;
      if (BucketOf[I] >= 0) ++BucketStart[BucketOf[I] + 1];
    }
    for (int B = 0; B < BucketCount; ++B) BucketStart[B + 1] += BucketStart[B];
    std::vector<int> Fill(BucketStart.begin(), BucketStart.end() - 1);
    Order.assign(BucketStart[BucketCount], 0);
    for (int I = 0; I < Count; ++I)
      if (BucketOf[I] >= 0) Order[Fill[BucketOf[I]]++] = I;
    Sorted.assign(BucketCount, false);
  }

  // Puts a bucket's objects in the order of their keys, the first time a ray
  // reaches it: then the objects up to it are in key order.
  void SortBucket(int Bucket) {
    if (Sorted[Bucket]) return;
    Sorted[Bucket] = true;
    std::sort(Order.begin() + BucketStart[Bucket], Order.begin() + BucketStart[Bucket + 1],
              [&](int A, int B) { return Key[A] < Key[B]; });
  }

  // Splits the ordered objects into those looked at along every ray and, per
  // direction, those whose cone of approach holds it, each list in bucket order.
  void PrepareCones() {
    if (ConesReady) return;
    ConesReady = true;
    const long double Reach = R + std::max(ConeMargin, RelativeConeMargin * R);
    const auto& Gaps = DegreeGaps();
    // In object order first, where the coordinates are read in sequence: at
    // small radii the table rules out most objects here, without a cone.
    struct TCone {
      int First = 1, Last = 0;  // the degrees of a narrow cone; none by default
      bool Wide = false;        // looked at along every ray
    };
    std::vector<TCone> Cones(Distance.size());
    // Objects up to ReachUp away are looked at along every ray: those within
    // Reach must be, the few between may be (so no extended compare per object).
    const double ReachUp = RoundedUp(Reach);
    for (std::size_t Object = 0; Object < Cones.size(); ++Object) {
      TCone& Cone = Cones[Object];
      if (BucketOf[Object] < 0) continue;
      if (State.StartSignature[Object] == '1' || !(Distance[Object] > ReachUp)) {
        Cone.Wide = true;
        continue;
      }
      const double Dx = State.Objects[Object].X - State.QueryX, Dy = State.Objects[Object].Y - State.QueryY;
      if (!ConeMayHoldWholeDegree(Gaps, Dx, Dy, Distance[Object], ReachUp)) continue;
      if (!NarrowApproachCone(Dx, Dy, Distance[Object], Reach, Cone.First, Cone.Last)) Cone = {1, 0, true};
    }
    // Then in key-bucket order, so that each list ends at its ray's limit.
    NarrowStart.assign(DirectionSlots + 1, 0);
    for (int Object : Order) {
      if (Cones[Object].Wide) Wide.push_back(Object);
      ForEachConeDirection(Cones[Object].First, Cones[Object].Last, [&](int Direction) { ++NarrowStart[Direction + 1]; });
    }
    for (int D = 0; D <= DirectionCountValue; ++D) NarrowStart[D + 1] += NarrowStart[D];
    Narrow.assign(static_cast<std::size_t>(NarrowStart.back()), 0);
    std::vector<int> Fill(NarrowStart.begin(), NarrowStart.end() - 1);
    for (int Object : Order)
      ForEachConeDirection(Cones[Object].First, Cones[Object].Last,
                           [&](int Direction) { Narrow[Fill[Direction]++] = Object; });
  }

  const TTrialState& State;
  const long double R;
  const long double Slack;  // the key slack of the trial's radius
  const double FullReach;   // no object with a larger key crosses before MaxTravel
  std::vector<double> Distance;  // start distance per object, in double
  std::vector<double> Key;       // |start distance - radius| per object, in double
  std::vector<int> BucketOf;     // per object its key's bucket; -1 beyond FullReach
  std::vector<int> BucketStart;  // per bucket the first slot of Order
  std::vector<int> Order;        // the objects within FullReach, in key-bucket order
  std::vector<bool> Sorted;      // per bucket whether its slots of Order are in key order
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
