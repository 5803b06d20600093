#include "trial/exact_boundary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    Crossing = -B + std::sqrt(AtLeastZero(Discriminant));
    return true;
  }
  if (!(Discriminant > 0)) return false;
  const long double Far = -B + std::sqrt(Discriminant);
  if (Far <= 0) return false;
  Crossing = AtLeastZero(-B - std::sqrt(Discriminant));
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
// Below this R^2 rho (rho the objects' density), every ray is decided from
// the cones of approach: more than pi / (4 * 0.016), some 49, objects would
// have keys below a ray's first crossing.
constexpr double KeyOrderDensity = 0.016;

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

// The exact boundaries of every ray, each from the objects that can decide it.
// Where a ray's first crossing is near (large radii, dense objects), from the
// objects in increasing order of their key |start distance - radius|, up to
// the key beyond which no object can cross as near as the nearest crossing
// found so far. Where it is far or there is none, from the objects whose cone
// of approach may hold the ray and those looked at along every ray: a ray
// that meets no near crossing among its first few objects by key is decided
// so, and at radii where most rays would be, every ray is.
class TExactRays {
 public:
  explicit TExactRays(const TTrialState& State)
      : State(State), R(State.Radius), Slack(KeySlack + RelativeKeySlack * R),
        FullReach(RoundedUp(MaxTravel + Slack)) {
    if (KeyOrderPays())
      OrderByKey();
    else
      PrepareCones();
  }

  TBoundary Ray(int Direction) {
    // At small radii most rays have no candidate at all: capped.
    if (ConesReady && Wide.empty() && NarrowStart[Direction] == NarrowStart[Direction + 1])
      return BoundaryAt(State, MaxTravel, -1);
    const long double Cos = IdealBearings()[Direction].Cos, Sin = IdealBearings()[Direction].Sin;
    Crossings.Clear();
    if (ConesReady || !DecideByKey(Cos, Sin)) DecideByCones(Direction, Cos, Sin);
    if (!Crossings.Any()) return BoundaryAt(State, MaxTravel, -1);
    const double Distance = Crossings.Distance();
    return BoundaryAt(State, Distance, Crossings.Object(Distance));
  }

 private:
  // Whether the rays are likely to meet a crossing among their first few
  // objects by key. For objects of density rho (the data space's, and
  // uniform) a ray's first crossing lies about 1 / (2 R rho) away, and the
  // objects with keys below it number about pi / (4 R^2 rho); a ray looks at
  // them all. Only the time depends on this choice, never the boundaries.
  bool KeyOrderPays() const {
    const double Density = State.UsedObjects() / (DataSpaceSize * DataSpaceSize);
    return !(R * R * Density < KeyOrderDensity);
  }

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

  // Looks at the candidates looked at along every ray and those whose cone
  // may hold this one, each list in bucket order, up to the limit.
  void DecideByCones(int Direction, long double Cos, long double Sin) {
    PrepareCones();
    Crossings.Clear();
    const auto LookUpToLimit = [&](const int* From, const int* To) {
      for (double Limit = KeyLimit(); From != To; ++From) {
        const TCandidate& Candidate = Candidates[*From];
        if (Candidate.Bucket > BucketOfKey(Limit)) break;
        if (Candidate.Key > Limit) continue;
        if (Look(Candidate.Object, Cos, Sin)) Limit = KeyLimit();
      }
    };
    LookUpToLimit(Wide.data(), Wide.data() + Wide.size());
    LookUpToLimit(Narrow.data() + NarrowStart[Direction], Narrow.data() + NarrowStart[Direction + 1]);
  }

  // Orders by their key's bucket the objects of the lowest buckets that hold
  // more than FewCandidates of them (or all within FullReach): a ray looks
  // at no more, and every object left out has a larger key than those in.
  void OrderByKey() {
    const int Count = State.UsedObjects();
    Key.resize(Count);
    BucketOf.resize(Count);
    for (int I = MeasureKeysInPairs(Count); I < Count; ++I) {
      const double Dx = State.Objects[I].X - State.QueryX, Dy = State.Objects[I].Y - State.QueryY;
      Key[I] = std::fabs(std::sqrt(Dx * Dx + Dy * Dy) - State.Radius);
      BucketOf[I] = Key[I] <= FullReach ? BucketOfKey(Key[I]) : -1;
    }
    BucketStart.assign(BucketCount + 1, 0);
    for (int I = 0; I < Count; ++I)
      if (BucketOf[I] >= 0) ++BucketStart[BucketOf[I] + 1];
    int LastOrdered = BucketCount - 1;
    for (int B = 0; B < BucketCount; ++B) {
      BucketStart[B + 1] += BucketStart[B];
      if (BucketStart[B + 1] > FewCandidates && LastOrdered == BucketCount - 1) LastOrdered = B;
    }
    std::vector<int> Fill(BucketStart.begin(), BucketStart.end() - 1);
    Order.assign(BucketStart[LastOrdered + 1], 0);
    for (int I = 0; I < Count; ++I)
      if (static_cast<unsigned>(BucketOf[I]) <= static_cast<unsigned>(LastOrdered)) Order[Fill[BucketOf[I]]++] = I;
    Sorted.assign(BucketCount, false);
  }

  // The keys and buckets of the objects two at a time, the
  // same operations in the same order as one at a time (std::sqrt must keep
  // errno, so the compiler leaves that loop scalar); returns how many it did.
  int MeasureKeysInPairs(int Count) {
#if defined(__SSE2__)
    const TDataPoint* Objects = State.Objects.data();
    const __m128d QueryX = _mm_set1_pd(State.QueryX), QueryY = _mm_set1_pd(State.QueryY);
    const __m128d Radius = _mm_set1_pd(State.Radius), Sign = _mm_set1_pd(-0.0);
    const __m128d Tenths = _mm_set1_pd(BucketsPerUnit), LastBucket = _mm_set1_pd(BucketCount - 1.0);
    const __m128d Reach = _mm_set1_pd(FullReach);
    const __m128i Beyond = _mm_set1_epi32(-1);
    const int Pairs = Count / 2 * 2;
    for (int I = 0; I < Pairs; I += 2) {
      const __m128d First = _mm_loadu_pd(&Objects[I].X), Second = _mm_loadu_pd(&Objects[I + 1].X);
      const __m128d Dx = _mm_sub_pd(_mm_unpacklo_pd(First, Second), QueryX);
      const __m128d Dy = _mm_sub_pd(_mm_unpackhi_pd(First, Second), QueryY);
      const __m128d Distances = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(Dx, Dx), _mm_mul_pd(Dy, Dy)));
      const __m128d Keys = _mm_andnot_pd(Sign, _mm_sub_pd(Distances, Radius));
      _mm_storeu_pd(&Key[I], Keys);
      // BucketOfKey where the key is within reach (a NaN key is not: the
      // minimum then gives the last bucket, and the test -1), else -1.
      const __m128i Buckets = _mm_cvttpd_epi32(_mm_min_pd(_mm_mul_pd(Keys, Tenths), LastBucket));
      const __m128i Within = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(Keys, Reach)), _MM_SHUFFLE(3, 3, 2, 0));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(&BucketOf[I]),
                       _mm_or_si128(_mm_and_si128(Within, Buckets), _mm_andnot_si128(Within, Beyond)));
    }
    return Pairs;
#else
    return 0;
#endif
  }

  // Puts a bucket's objects in the order of their keys, the first time a ray
  // reaches it: then the objects up to it are in key order.
  void SortBucket(int Bucket) {
    if (Sorted[Bucket]) return;
    Sorted[Bucket] = true;
    std::sort(Order.begin() + BucketStart[Bucket], Order.begin() + BucketStart[Bucket + 1],
              [&](int A, int B) { return Key[A] < Key[B]; });
  }

  // The candidates, in bucket order: the objects within the full reach that
  // are looked at along every ray, or whose cone of approach may hold some
  // ray; the lists of those looked at along every ray and, per direction, of
  // those whose cone may hold it.
  void PrepareCones() {
    if (ConesReady) return;
    ConesReady = true;
    const long double Reach = R + std::max(ConeMargin, RelativeConeMargin * R);
    // Objects up to ReachUp away are looked at along every ray: those within
    // Reach must be, the few between may be (so no extended compare per object).
    const double ReachUp = RoundedUp(Reach);
    std::vector<int> Kept;
    Kept.reserve(State.UsedObjects());
    KeepConesNearWholeDegrees(State.Objects.data(), State.UsedObjects(), State.QueryX, State.QueryY, ReachUp,
                              State.StartSignature.data(), Kept);
    Candidates.reserve(Kept.size());
    const auto& Bounds = DegreeCellBounds();
    for (int Object : Kept) {
      const double Dx = State.Objects[Object].X - State.QueryX, Dy = State.Objects[Object].Y - State.QueryY;
      const double ObjectDistance = std::sqrt(Dx * Dx + Dy * Dy);
      const double ObjectKey = std::fabs(ObjectDistance - State.Radius);
      if (!(ObjectKey <= FullReach)) continue;
      TCandidate Candidate{Object, BucketOfKey(ObjectKey), ObjectKey, 1, 0, true};
      if (State.StartSignature[Object] != '1' && ObjectDistance > ReachUp &&
          CellApproachCone(Bounds, Dx, Dy, ObjectDistance, ReachUp, Candidate.First, Candidate.Last)) {
        if (Candidate.First > Candidate.Last) continue;  // the object is candidate along no ray
        Candidate.Wide = false;
      }
      Candidates.push_back(Candidate);
    }
    SortCandidatesByBucket();
    NarrowStart.assign(DirectionSlots + 1, 0);
    for (int Index = 0; Index < static_cast<int>(Candidates.size()); ++Index) {
      if (Candidates[Index].Wide) Wide.push_back(Index);
      ForEachConeDirection(Candidates[Index].First, Candidates[Index].Last, [&](int Direction) { ++NarrowStart[Direction + 1]; });
    }
    for (int D = 0; D <= DirectionCountValue; ++D) NarrowStart[D + 1] += NarrowStart[D];
    Narrow.assign(static_cast<std::size_t>(NarrowStart.back()), 0);
    std::vector<int> Fill(NarrowStart.begin(), NarrowStart.end() - 1);
    for (int Index = 0; Index < static_cast<int>(Candidates.size()); ++Index)
      ForEachConeDirection(Candidates[Index].First, Candidates[Index].Last,
                           [&](int Direction) { Narrow[Fill[Direction]++] = Index; });
  }

  // The candidates in the order of their key buckets (a counting sort: the
  // buckets are few, and at radii near 0.1 the candidates are not).
  void SortCandidatesByBucket() {
    std::vector<int> Start(BucketCount + 1, 0);
    for (const TCandidate& Candidate : Candidates) ++Start[Candidate.Bucket + 1];
    for (int B = 0; B < BucketCount; ++B) Start[B + 1] += Start[B];
    std::vector<TCandidate> InOrder(Candidates.size());
    for (const TCandidate& Candidate : Candidates) InOrder[Start[Candidate.Bucket]++] = Candidate;
    Candidates.swap(InOrder);
  }

  const TTrialState& State;
  const long double R;
  const long double Slack;  // the key slack of the trial's radius
  const double FullReach;   // no object with a larger key crosses before MaxTravel
  // The objects by key.
  std::vector<double> Key;       // |start distance - radius| per object, in double
  std::vector<int> BucketOf;     // per object its key's bucket; -1 beyond FullReach
  std::vector<int> BucketStart;  // per bucket the first slot of Order
  std::vector<int> Order;        // the objects of the lowest buckets, in key-bucket order
  std::vector<bool> Sorted;      // per bucket whether its slots of Order are in key order
  // The objects by cone.
  struct TCandidate {
    int Object;
    int Bucket;       // its key's bucket
    double Key;       // |start distance - radius|, in double
    int First, Last;  // the whole degrees of a narrow cone; none when First > Last
    bool Wide;        // looked at along every ray
  };
  bool ConesReady = false;
  std::vector<TCandidate> Candidates;
  std::vector<int> Wide, Narrow, NarrowStart;  // indices of Candidates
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
