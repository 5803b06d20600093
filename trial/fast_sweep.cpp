// The fast sweep. Along a ray, an object's distance from the probe is a convex
// function of the travel, so the travels at which it is surely inside the
// radius, or surely outside, are intervals given by a quadratic. Only samples
// within a hair of an interval's end can come out either way under the stored
// roundings; those few are evaluated exactly as the reference does, and every
// other sample's flag is read off the intervals. A direction ends at the first
// sample where any object's flag differs from its start flag. An object whose
// start distance lies farther from the radius than the travel to the best
// change found so far cannot change sooner, and one outside the radius whose
// cone of approach misses the ray can never enter, nor can one outside that
// no sample's travel brings within the radius of its start distance: none of
// these is looked at.
//
// Why this gives the reference's bits is argued once, in numbered steps, in
// fast_sweep_exactness.md beside this file; the comments below name the step
// that each constant and each shortcut relies on.

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
#include <cstdint>
#include <vector>

#include "trial/answer.h"
#include "trial/approach_cone.h"
#include "trial/bearings.h"
#include "trial/degree_gap.h"
#include "trial/knn_answer.h"
#include "trial/knn_sweep.h"
#include "trial/sample_windows.h"
#include "trial/sweep.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// The reference's distance d at a sample lies within ReferenceDistanceError +
// d * RelativeReferenceError of the ideal distance of the same travel along the
// same (cosine, sine); for objects in the data space, within 1e-13 (step 2).
constexpr long double ReferenceDistanceError = 3e-14L;
constexpr long double RelativeReferenceError = 0x1p-52L;
// Flags of ideal distances farther than the margin from the radius are certain,
// and the pruning bounds borrow from it (steps 3 and 4). It is the larger of a
// fixed distance, for the radii of the data space, and a share of the radius,
// for objects far outside it, whose distances round in larger units.
constexpr long double DistanceMargin = 1e-9L;
constexpr long double RelativeDistanceMargin = 0x1p-40L;
static_assert(DistanceMargin > 1000 * (ReferenceDistanceError + 1500 * RelativeReferenceError));
static_assert(RelativeDistanceMargin > 1000 * RelativeReferenceError);
// The quadratic's roots lie this close to the exact ones for every object of
// the data space that passes the key filter, even on a ray that grazes its
// circle; for radii up to 1099, within 1e-6 (step 5).
constexpr long double RootError = 2e-7L;
// Samples within this slack of a root are examined one by one; beyond radii of
// 1099 the margin covers the roots' larger errors (step 6).
constexpr long double TravelSlack = 1e-5L;
static_assert(TravelSlack > 10 * RootError);
// Up to this radius the roots and the samples' sure flags are taken in double
// (every object kept then lies within 451 of the query point), where the
// discriminant is at least DoubleRootsFloor: their errors stay below 4.1e-7 in
// travel and 4e-13 in distance (step 13).
constexpr double DoublePathRadius = 300;
constexpr double DoubleRootsFloor = 1e-6;
// Keys are bucketed by tenths of a unit of |start distance - radius| (step 4).
constexpr int BucketsPerUnit = 10;
constexpr int BucketCount = static_cast<int>(MaxTravel) * BucketsPerUnit + 2;

// The windows of start distance within which an object outside may be entered
// at a sample, in tenths: widened far beyond the samples' distance from whole
// tenths (4.3e-12) and the roundings of windows ending below LargestWindowEnd
// (under 4e-10), and not decided beyond it (step 9).
constexpr double WindowSlack = 1e-8;
constexpr double LargestWindowEnd = 1e6;

// Windows of start distance narrower than 0.9 tenths may hold no sample; at
// larger radii every window holds one, and the single-precision pass that
// looks for those that hold none is left out (step 12).
constexpr double WindowsMayHoldNoSample = 0.45;
// The single-precision pass's bounds (step 12): its unit roundoff, and the
// widening of a window's ends, in tenths, as a share of the distance's tenths
// (errors of 6.2 units are counted), of the query point's largest coordinate
// (30 units counted), and a constant above the underflows' 2.4e-21.
constexpr double FloatUnit = 0x1p-24;
constexpr double ShareOfTenths = 16 * FloatUnit;
constexpr double QueryTenthsShare = 64 * FloatUnit;
constexpr double SmallestWidening = 1e-18;

// The objects are taken in levels in the order of their key |start distance -
// radius|, each level twice as large as all before it; a direction whose best
// change lies nearer than the next level's keys is settled, so dense trials
// never prepare the cones of objects that no ray gets near to.
constexpr int FirstLevelObjects = 64;
// Up to this many objects within reach are ordered by a sort, more by counting.
constexpr std::size_t FewestCountingSorted = 256;
// Sums of two positive doubles times this, rounded, are at least their exact
// values, with room for a rounding of the extended sum rounded up before (step 4).
constexpr double ReachWidening = 1 + 0x1p-48;

using TChanges = TPerDirection<int>;

// What one sweep needs of the trial: the objects that can change the answer
// within reach, ordered by how close their start distance lies to the radius,
// and per level and direction those of them whose cone contains it.
class TFastSweep {
 public:
  TFastSweep(const TTrialState& State, TSweepWorkspace& Buffers)
      : State(State), Samples(TravelSamples()), Buffers(Buffers) {
    const long double R = State.Radius;
    Margin = std::max(DistanceMargin, R * RelativeDistanceMargin);
    const long double Low = R - Margin;
    SurelyInBelow = Low > 0 ? Low * Low : -1;  // nothing is surely in a radius this small
    SurelyOutAbove = (R + Margin) * (R + Margin);
    SurelyInBelowDouble = static_cast<double>(SurelyInBelow);
    SurelyOutAboveDouble = static_cast<double>(SurelyOutAbove);
    DoubleRoots = R <= DoublePathRadius;
    ReachUp = RoundedUp(R + Margin);
    MarginUp = RoundedUp(Margin);
    LaterMarginUp = RoundedUp(BucketWidth + 2 * Margin);
    OrderByKey();
  }

  // Per direction, the first sample index at which the answer differs from the
  // start answer, or SampleCount when none of samples 0 to 1500 does; never 0
  // (step 1).
  TChanges FirstChanges() const {
    TChanges Change;
    Change.fill(SampleCount);
    TLevelLists& Lists = Buffers.Lists;
    const int Ordered = static_cast<int>(Slots.size());
    // A direction whose change lies below this is settled: no object of the
    // levels still to come can change before it. Changes only fall and this
    // only rises, so a direction once settled stays so. None is at first.
    int SettledBelow = 1;
    for (int SlotBegin = 0; SlotBegin < Ordered;) {
      int SlotEnd = std::min(Ordered, SlotBegin + std::max(FirstLevelObjects, SlotBegin));
      if (Ordered - SlotEnd < FirstLevelObjects) SlotEnd = Ordered;  // a last level this small costs more than it saves
      AssignToDirections(SlotBegin, SlotEnd, Lists);
      if (Lists.Wide.empty() && Lists.Narrow.empty()) {
        // Nothing of this level meets any ray: the changes stay, and whether
        // they are settled is asked again after the next level, if any.
        SlotBegin = SlotEnd;
        continue;
      }
      const auto Scan = [&](int Direction) {
        if (Change[Direction] >= SettledBelow) Change[Direction] = ScanLevel(Lists, Direction, Change[Direction]);
      };
      // Without objects for every direction only those whose cones hold a direction are scanned in it.
      const int* NarrowStart = Lists.NarrowStart.data();
      if (!Lists.Wide.empty()) {
        for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) Scan(Direction);
      } else {
        for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
          if (NarrowStart[Direction] != NarrowStart[Direction + 1]) Scan(Direction);
      }
      if (SlotEnd == Ordered) break;
      // Objects of later levels have keys of at least the lower end of the next one's bucket (step 4).
      SettledBelow = SettledChangesBelow(static_cast<long double>(Slots[SlotEnd].Bucket) / BucketsPerUnit);
      if (std::all_of(Change.begin(), Change.end(), [&](int DirectionChange) { return DirectionChange < SettledBelow; }))
        break;
      SlotBegin = SlotEnd;
    }
    return Change;
  }

 private:
  static constexpr long double BucketWidth = 1.0L / BucketsPerUnit;

  using TLevelLists = TSweepWorkspace::TLevelLists;
  using TSlot = TSweepWorkspace::TSlot;

  // The changes that no object of a later level, all of whose keys are at
  // least LaterKeys, can come before: those below the index returned, the
  // first Change with Samples[Change - 1] + Margin >= LaterKeys - Margin
  // (step 4). The samples grow with the index, so the changes below it are
  // exactly those that pass the test.
  int SettledChangesBelow(long double LaterKeys) const {
    const auto Unsettled = std::partition_point(Samples.begin(), Samples.begin() + SampleCount, [&](double Travel) {
      return Travel + Margin < LaterKeys - Margin;
    });
    return static_cast<int>(Unsettled - Samples.begin()) + 1;
  }

  // Orders the objects that can change within reach by the bucket of their key.
  void OrderByKey() {
    // No distance is below a radius that is not positive: nothing ever enters.
    const int Count = State.Radius > 0 ? State.UsedObjects() : 0;
    // Entries are written for the objects kept only, and only theirs are read.
    Key.resize(Count);
    StartDistance.resize(Count);
    StartsIn.resize(Count);
    BucketOf.resize(Count);
    // Grown, never cleared: its entries are written before they are read.
    std::vector<int>& KeptBuffer = Buffers.Kept;
    if (KeptBuffer.size() < static_cast<std::size_t>(Count)) KeptBuffer.resize(static_cast<std::size_t>(Count));
    const std::span<const int> Kept(KeptBuffer.data(), static_cast<std::size_t>(KeepObjectsWithinReach(KeptBuffer.data())));
    for (const int I : Kept) {
      // Bounded before the conversion: with a radius's share as the margin, a key may exceed any int.
      BucketOf[I] = static_cast<int>(std::min(Key[I] * BucketsPerUnit, BucketCount - 1.0));
    }
    if (Kept.size() <= FewestCountingSorted)
      SortFew(Kept);
    else
      CountingSort(Kept);
    Slots.resize(Order.size());
    for (std::size_t Slot = 0; Slot < Order.size(); ++Slot) {
      const int I = Order[Slot];
      const TDataPoint& Point = State.Objects[I];
      Slots[Slot] = {Key[I], State.QueryX - Point.X, State.QueryY - Point.Y, StartDistance[I], I, BucketOf[I],
                     StartsIn[I] != 0};
    }
  }

#if defined(__SSE2__)
  // Hands each of the objects 0 to a multiple of 4 to Keep, with its start
  // distance in double, unless its window of start distance surely holds no
  // sample and it starts outside; returns how many objects it has gone through.
  template <typename TKeep>
  int DropFarFromSamples(TKeep&& Keep) const {
    const int Count = static_cast<int>(Key.size()) / 4 * 4;
    const TDataPoint* Objects = State.Objects.data();
    const double WindowReach = static_cast<double>(State.Radius + Margin);
    const double QueryReach = std::max(std::fabs(State.QueryX), std::fabs(State.QueryY));
    // The widening of a window's ends in tenths: a share of the distance's
    // tenths, and a constant for the window itself, the query's coordinates
    // and underflow, each rounded upwards (step 12).
    TWindowPass Pass;
    Pass.QueryX = static_cast<float>(State.QueryX);
    Pass.QueryY = static_cast<float>(State.QueryY);
    Pass.Share = static_cast<float>(ShareOfTenths);
    Pass.Widening = static_cast<float>(((WindowReach * BucketsPerUnit + WindowSlack) * (1 + 8 * FloatUnit) +
                                        QueryTenthsShare * QueryReach + SmallestWidening) * (1 + 4 * FloatUnit));
    Pass.Tenths = static_cast<float>(BucketsPerUnit);
    Pass.LargestCentre = static_cast<float>(LargestWindowEnd - 1);
    std::vector<std::uint32_t>& Groups = Buffers.Groups;
    Groups.resize(static_cast<std::size_t>(Count / 4));
    const std::size_t Listed = ListGroupsToKeep(Objects, State.StartSignature.data(), Count, Pass, Groups.data());
    for (std::size_t Group = 0; Group < Listed; ++Group) {
      const int First = static_cast<int>(Groups[Group] >> 4U);
      for (unsigned Undecided = Groups[Group] & 0xFU; Undecided != 0; Undecided &= Undecided - 1) {
        const int Object = First + __builtin_ctz(Undecided);
        const double ObjectDx = State.QueryX - Objects[Object].X, ObjectDy = State.QueryY - Objects[Object].Y;
        Keep(Object, std::sqrt(ObjectDx * ObjectDx + ObjectDy * ObjectDy));
      }
    }
    return Count;
  }
#endif

  // Writes to Kept, in index order, the objects that can change within reach,
  // with their start distance, key and start flag; returns how many.
  int KeepObjectsWithinReach(int* Kept) {
    const int Count = static_cast<int>(Key.size());
    const TDataPoint* Objects = State.Objects.data();
    const char* Signature = State.StartSignature.data();
    // In double, for speed: the key and the window's ends are within a few
    // roundings of 2^-53 of their extended values, which the margin absorbs.
    const double Radius = State.Radius, KeyReach = static_cast<double>(MaxTravel + Margin);
    const double WindowReach = static_cast<double>(State.Radius + Margin);
    int KeptCount = 0;
    const auto Keep = [&](int I, double Distance) {
      const double ObjectKey = std::fabs(Distance - Radius);
      const bool In = Signature[I] == '1';
      if (ObjectKey > KeyReach) return;  // can never change within reach (step 4)
      if (!In && !SampleNearStartDistance(Distance, WindowReach)) return;  // can never enter (step 9)
      StartDistance[I] = Distance;
      Key[I] = ObjectKey;
      StartsIn[I] = In;
      Kept[KeptCount++] = I;
    };
    int I = 0;
#if defined(__SSE2__)
    // Below radii of 0.045 most windows hold no sample: a pass in single
    // precision, four objects at a time, drops most objects before their
    // distances are taken in double, and only where its bounds show that the
    // window in double holds no sample either (step 12).
    if (10 * WindowReach < WindowsMayHoldNoSample) I = DropFarFromSamples(Keep);
#endif
    for (; I < Count; ++I) {
      // Within 2^-51 of the reference's distance at sample 0 (step 1).
      const double Dx = State.QueryX - Objects[I].X, Dy = State.QueryY - Objects[I].Y;
      Keep(I, std::sqrt(Dx * Dx + Dy * Dy));
    }
    return KeptCount;
  }

  // Few objects are sorted by bucket, then index: the counting sort's order,
  // without its pass over every bucket.
  void SortFew(std::span<const int> Kept) {
    Order.resize(Kept.size());
    std::vector<std::uint64_t>& Packed = Buffers.Packed;
    Packed.resize(Kept.size());
    for (std::size_t Slot = 0; Slot < Kept.size(); ++Slot)
      Packed[Slot] = static_cast<std::uint64_t>(BucketOf[Kept[Slot]]) << 32U | static_cast<std::uint32_t>(Kept[Slot]);
    std::sort(Packed.begin(), Packed.end());
    for (std::size_t Slot = 0; Slot < Kept.size(); ++Slot) Order[Slot] = static_cast<int>(Packed[Slot] & 0xFFFFFFFFU);
  }

  void CountingSort(std::span<const int> Kept) {
    std::vector<int>& BucketStart = Buffers.BucketStart;
    BucketStart.assign(BucketCount + 1, 0);
    for (const int I : Kept) ++BucketStart[BucketOf[I] + 1];
    for (int B = 0; B < BucketCount; ++B) BucketStart[B + 1] += BucketStart[B];
    Order.resize(Kept.size());
    for (const int I : Kept) Order[BucketStart[BucketOf[I]]++] = I;
  }

  // Whether a sample's travel may lie within the radius and the margin of an
  // object's start distance: the only samples at which an object outside at
  // the start can be inside (step 9). Below radii of 0.05 most objects have
  // none. Samples lie within 4.3e-12 of whole tenths, so a window holds one
  // only if, in tenths and widened by WindowSlack, it holds a whole number.
  static bool SampleNearStartDistance(double Distance, double Reach) {
    const double Low = (Distance - Reach) * BucketsPerUnit - WindowSlack;
    const double High = (Distance + Reach) * BucketsPerUnit + WindowSlack;
    if (Low <= 0 || High > LargestWindowEnd) return true;
    return static_cast<double>(static_cast<std::int64_t>(High)) >= Low;
  }

  // The first sample index below Change at which an object of the level
  // changes its flag, or Change.
  int ScanLevel(const TLevelLists& Lists, int Direction, int Change) const {
    const TBearing& Bearing = DirectionBearings()[Direction];
    const double Cos = static_cast<double>(Bearing.Cos), Sin = static_cast<double>(Bearing.Sin);
    const int* Narrow = Lists.Narrow.data() + Lists.NarrowStart[Direction];
    const int* NarrowEnd = Lists.Narrow.data() + Lists.NarrowStart[Direction + 1];
    const int* Wide = Lists.Wide.data();
    const int* WideEnd = Wide + Lists.Wide.size();
    const TSlot* Slot = Slots.data();
    // Both lists hold slots in key-bucket order; merging them looks at the
    // likeliest enders first, so the reach shrinks fast.
    TReach Reach = ReachBefore(Change);
    while (Narrow != NarrowEnd || Wide != WideEnd) {
      const bool TakeNarrow = Wide == WideEnd || (Narrow != NarrowEnd && *Narrow < *Wide);
      const TSlot& Object = Slot[TakeNarrow ? *Narrow++ : *Wide++];
      if (Object.Key > Reach.Keys) {
        // Later objects lie in the same bucket or beyond: past the reach, all of them are (step 4).
        if (Object.Key > Reach.LaterKeys) break;
        continue;
      }
      const int ObjectLimit = DoubleRoots ? ObjectChangeInDouble(Object, Bearing, Cos, Sin, Change)
                                          : ObjectChange(Object, Bearing, Change);
      if (ObjectLimit < Change) {
        Change = ObjectLimit;
        Reach = ReachBefore(Change);
      }
    }
    return Change;
  }

  // The reach of step 4 before a change, Samples[Change - 1] + Margin, and
  // where the keys of a bucket-ordered scan pass it for good, the reach plus
  // BucketWidth and Margin, in double and at least their exact values (step
  // 4): a key above them is above the exact bound.
  struct TReach {
    double Keys, LaterKeys;
  };
  TReach ReachBefore(int Change) const {
    const double Travel = Samples[Change - 1];
    return {(Travel + MarginUp) * ReachWidening, (Travel + LaterMarginUp) * ReachWidening};
  }
  // The least double at least Value (positive and finite).
  static double RoundedUp(long double Value) {
    const double Near = static_cast<double>(Value);
    return Near < Value ? std::bit_cast<double>(std::bit_cast<std::uint64_t>(Near) + 1) : Near;
  }

  // The directions, as whole degrees on the real line, whose rays can bring
  // Object within the radius; false when every direction must look at it (step 7).
  bool NarrowCone(const TSlot& Object, int& First, int& Last) const {
    // Against the reach rounded up: an object within it is looked at along every ray, which is always safe.
    if (Object.StartsIn || Object.StartDistance <= ReachUp) return false;
    const TDataPoint& Point = State.Objects[Object.Object];
    const double Dx = Point.X - State.QueryX, Dy = Point.Y - State.QueryY;
    // Most cones of small radii hold no whole degree: those found so without
    // atan2 and asin (step 10, "Cones without atan2") meet no ray.
    if (!ConeMayHoldWholeDegree(DegreeGaps(), Dx, Dy, Object.StartDistance, ReachUp)) {
      First = 1, Last = 0;
      return true;
    }
    return NarrowApproachCone(Dx, Dy, Object.StartDistance, State.Radius + Margin, First, Last);
  }

  // Fills Lists with the ordered objects in slots SlotBegin to SlotEnd - 1.
  void AssignToDirections(int SlotBegin, int SlotEnd, TLevelLists& Lists) const {
    std::vector<std::pair<int, int>>& Cones = Buffers.Cones;
    Cones.assign(static_cast<std::size_t>(SlotEnd - SlotBegin), {1, 0});
    Lists.Wide.clear();
    Lists.NarrowStart.assign(DirectionSlots + 1, 0);
    for (int Slot = SlotBegin; Slot < SlotEnd; ++Slot) {
      auto& [First, Last] = Cones[static_cast<std::size_t>(Slot - SlotBegin)];
      if (!NarrowCone(Slots[static_cast<std::size_t>(Slot)], First, Last)) {
        Lists.Wide.push_back(Slot);
        First = 1, Last = 0;
        continue;
      }
      ForEachConeDirection(First, Last, [&](int Direction) { ++Lists.NarrowStart[Direction + 1]; });
    }
    int* Start = Lists.NarrowStart.data();
    for (int D = 0, Sum = 0; D <= DirectionCountValue; ++D) Start[D + 1] = Sum += Start[D + 1];
    Lists.Narrow.assign(static_cast<std::size_t>(Lists.NarrowStart.back()), 0);
    std::vector<int>& Fill = Buffers.Fill;
    Fill.assign(Lists.NarrowStart.begin(), Lists.NarrowStart.end() - 1);
    for (int Slot = SlotBegin; Slot < SlotEnd; ++Slot) {
      const auto& [First, Last] = Cones[static_cast<std::size_t>(Slot - SlotBegin)];
      ForEachConeDirection(First, Last, [&](int Direction) { Lists.Narrow[Fill[Direction]++] = Slot; });
    }
  }

  // The first sample index below Limit at which Object's flag differs from its
  // start flag, or Limit.
  // The same in double, for radii up to DoublePathRadius: the roots where the
  // discriminant is clear of 0, the samples' flags where they are sure; the
  // others as ObjectChange takes them (step 13). Cos and Sin are the bearing's,
  // rounded to double.
  int ObjectChangeInDouble(const TSlot& Object, const TBearing& Bearing, double Cos, double Sin, int Limit) const {
    const double Wx = Object.Wx, Wy = Object.Wy;
    const double B = Wx * Cos + Wy * Sin, Cross = Wx * Sin - Wy * Cos;
    const bool In = Object.StartsIn;
    const double Threshold = In ? SurelyInBelowDouble : SurelyOutAboveDouble;
    const double Discriminant = Threshold - Cross * Cross;
    if (Threshold > 0 && std::fabs(Discriminant) < DoubleRootsFloor) return ObjectChange(Object, Bearing, Limit);
    const bool HasRoots = Threshold > 0 && Discriminant > 0;
    if (!In && !HasRoots) return Limit;  // the ray never comes near enough to enter
    double From = 0, To = 0;
    if (HasRoots) {
      const double Root = std::sqrt(Discriminant);
      From = -B - Root;
      To = -B + Root;
    }
    // Entered beyond the last sample that could come first, or left before
    // sample 1 (the object lies behind the ray): no candidate (steps 6 and 8).
    constexpr double Slack = TravelSlack;
    if (!In && (From - Slack > Samples[Limit - 1] || To + Slack < Samples[1])) return Limit;
    const TCandidates<double> Candidates(Samples, In, HasRoots, From, To, Limit);
    for (int K = Candidates.Next(1); K < Limit; K = Candidates.Next(K + 1)) {
      const double Dx = Cos * Samples[K] + Wx, Dy = Sin * Samples[K] + Wy;
      const double Squared = Dx * Dx + Dy * Dy;
      const bool SurelyIn = Squared < SurelyInBelowDouble, SurelyOut = Squared > SurelyOutAboveDouble;
      const bool NowIn =
          SurelyIn || SurelyOut ? SurelyIn : IsInRangeAtSample(State.Objects[Object.Object], Bearing, K);
      if (NowIn != In) return K;
    }
    return Limit;
  }

  // The reference's flag of Point at sample K along Bearing, with its own
  // expressions and roundings.
  bool IsInRangeAtSample(const TDataPoint& Point, const TBearing& Bearing, int K) const {
    const double ProbeX = ProbeCoordinate(Bearing.Cos, Samples[K], State.QueryX);
    const double ProbeY = ProbeCoordinate(Bearing.Sin, Samples[K], State.QueryY);
    return IsInRange(ProbeX, ProbeY, Point, State.Radius);
  }

  // The samples where an object's flag may differ from its start flag, from
  // its interval [From, To] (steps 5 and 6): within it for an object outside,
  // outside it for one inside, or every sample for one inside without roots.
  // Its ends and the slack in double or in extended (the slack in double,
  // and its sums, are within 1e-13 of their extended values: step 13).
  template <typename TReal>
  class TCandidates {
   public:
    TCandidates(const std::array<double, SampleCount + 1>& Samples, bool In, bool HasRoots, TReal From, TReal To,
                int Limit)
        : Samples(Samples), In(In), HasRoots(HasRoots), From(From), To(To), Limit(Limit),
          EntryStart(In ? 0 : FirstSampleAtLeast(From - Slack)),
          InsideEnd(In && HasRoots ? FirstSampleAtLeast(To - Slack) : 0) {}
    /// The first candidate from K on, or Limit.
    int Next(int K) const {
      if (In) {
        if (!HasRoots || Samples[K] <= From + Slack) return K;
        return std::max(K, InsideEnd);
      }
      K = std::max(K, EntryStart);
      return K <= SampleCount && Samples[K] <= To + Slack ? K : Limit;
    }

   private:
    static constexpr TReal Slack = static_cast<TReal>(TravelSlack);
    const std::array<double, SampleCount + 1>& Samples;
    bool In, HasRoots;
    TReal From, To;
    int Limit, EntryStart, InsideEnd;
  };

  int ObjectChange(const TSlot& Object, const TBearing& Bearing, int Limit) const {
    const long double Cos = Bearing.Cos, Sin = Bearing.Sin;
    const TDataPoint& Point = State.Objects[Object.Object];
    const long double Wx = static_cast<long double>(State.QueryX) - Point.X;
    const long double Wy = static_cast<long double>(State.QueryY) - Point.Y;
    // Squared ideal distance at travel t: A t^2 + 2 B t + |W|^2, with B^2 - A |W|^2 = -Cross^2.
    const long double A = Cos * Cos + Sin * Sin;
    const long double B = Wx * Cos + Wy * Sin;
    const long double Cross = Wx * Sin - Wy * Cos;
    const bool In = Object.StartsIn;

    // The travels where the flag may differ from the start flag, as an interval
    // [From, To] for an object outside, or everything but (From, To) for one
    // inside (steps 5 and 6). Sample 0 keeps every flag (step 1): the scan starts at 1.
    const long double Threshold = In ? SurelyInBelow : SurelyOutAbove;
    const long double Discriminant = A * Threshold - Cross * Cross;
    const bool HasRoots = Threshold > 0 && Discriminant > 0;
    if (!In && !HasRoots) return Limit;  // the ray never comes near enough to enter
    long double From = 0, To = 0;
    if (HasRoots) {
      // Over A, which lies within 2u of 1: the quotient's 3u are counted in step 5.
      const long double Root = std::sqrt(Discriminant);
      From = -B - Root;
      To = -B + Root;
    }
    // Entered beyond the last sample that could come first: no candidate (steps 6 and 8).
    if (!In && From - TravelSlack > Samples[Limit - 1]) return Limit;
    const TCandidates<long double> Candidates(Samples, In, HasRoots, From, To, Limit);
    for (int K = Candidates.Next(1); K < Limit; K = Candidates.Next(K + 1)) {
      const long double Dx = Cos * Samples[K] + Wx;
      const long double Dy = Sin * Samples[K] + Wy;
      const long double Squared = Dx * Dx + Dy * Dy;
      const bool SurelyIn = Squared < SurelyInBelow;
      const bool SurelyOut = Squared > SurelyOutAbove;
      const bool NowIn = SurelyIn || SurelyOut ? SurelyIn : IsInRangeAtSample(Point, Bearing, K);
      if (NowIn != In) return K;
    }
    return Limit;
  }

  const TTrialState& State;
  const std::array<double, SampleCount + 1>& Samples;
  long double Margin = DistanceMargin;  // the trial's margin around the radius
  long double SurelyInBelow = -1;   // squared distances below this are surely inside
  long double SurelyOutAbove = 0;   // and above this surely outside
  double SurelyInBelowDouble = -1, SurelyOutAboveDouble = 0;  // the same, rounded to double (step 13)
  bool DoubleRoots = false;         // whether ObjectChangeInDouble may decide (step 13)
  double ReachUp = 0;               // the radius and the margin, rounded up to a double
  double MarginUp = 0;              // the margin, and the width of a bucket and twice the margin, rounded up
  double LaterMarginUp = 0;
  TSweepWorkspace& Buffers;
  std::vector<double>& Key = Buffers.Key;                   // |start distance - radius| per object kept
  std::vector<double>& StartDistance = Buffers.StartDistance;
  std::vector<char>& StartsIn = Buffers.StartsIn;
  std::vector<int>& BucketOf = Buffers.BucketOf;            // per object kept, its key's bucket
  std::vector<int>& Order = Buffers.Order;                  // the objects within reach, in key-bucket order
  std::vector<TSlot>& Slots = Buffers.Slots;                // their data, in the same order
};

}  // namespace

void SweepFast(TTrialState& State, TTrailSink& Trail, TSweepWorkspace* Workspace) {
  const auto& Samples = TravelSamples();
  // A caller without buffers of its own (the window, a single trial) uses its
  // thread's, kept for trials of up to MaxObjects objects: some 200 KB.
  thread_local TSweepWorkspace ThreadBuffers;
  TSweepWorkspace Own;
  TSweepWorkspace& Buffers = Workspace != nullptr                 ? *Workspace
                             : State.UsedObjects() <= MaxObjects ? ThreadBuffers
                                                                 : Own;
  const TChanges Changes =
      IsNearestQuery(State) ? NearestFirstChanges(State) : TFastSweep(State, Buffers).FirstChanges();
  std::fill(State.SafeDist.begin() + DirectionSlots, State.SafeDist.end(), 0);  // directions 0 to 360 are written below
  State.DirectionCount = DirectionCountValue;
  const TPerDirection<double>& Angles = DirectionAngles();
  const TPerDirection<TBearing>& Bearings = DirectionBearings();
  if (!Trail.TakesTrail()) {
    // The same distances and the state as the loop below leaves it, without a call per direction.
    for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
      State.SafeDist[Direction] = Samples[Changes[Direction] - 1];
    State.Direction = DirectionCountValue + 1;
    State.Angle = Angles[DirectionCountValue];
    return;
  }
  for (State.Direction = 0; State.Direction <= State.DirectionCount; ++State.Direction) {
    State.Angle = Angles[State.Direction];
    const auto [Cos, Sin] = Bearings[State.Direction];
    const int Change = Changes[State.Direction];
    Trail.TrailRay(Cos, Sin, State.QueryX, State.QueryY, Change);
    State.SafeDist[State.Direction] = Samples[Change - 1];  // what the reference last stored (step 8)
  }
}

}  // namespace talvenor
