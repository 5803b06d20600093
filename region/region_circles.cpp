// Which circles can bound the region, decided so that no circle that can is
// ever left out: the estimates that prune are widened far beyond their
// rounding, and every pruned circle is one that provably cannot matter.
//
// - A circle of the answer matters only at a corner of the convex hull of the
//   answer's centres: a point within r of every corner is within r of every
//   point of the hull (the hull is found with the exact orientation, dropping
//   only points strictly inside it).
// - A disc outside the answer matters only when it meets the clipping disc
//   (its centre nearer than MaxTravel + r to the query point).

#include "region/region_circles.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>

#include "geometry/answer.h"
#include "region/covered_discs.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// Far above the rounding of a distance computed in extended.
constexpr long double EstimateSlack = 0x1p-40L;
// Lists of neighbours longer than this are made again when asked again.
constexpr std::size_t LongestKeptList = 128;
// The Delaunay graph costs about as much as this many visits of a circle
// near another over the grid, per circle outside the answer (its build is
// some 1.5 us a circle, a visit and the walk's look at it some 10 ns).
constexpr long long GraphCostPerCircle = 128;
// A cell of more objects than this is not looked through object by object
// for every circle in it.
constexpr long long CrowdedCell = 64;

bool Meets(TCircleRelation Relation) {
  return Relation == TCircleRelation::Crossing || Relation == TCircleRelation::ExternallyTangent ||
         Relation == TCircleRelation::InternallyTangent;
}

long double DistanceBetween(double Ax, double Ay, double Bx, double By) {
  const long double Dx = static_cast<long double>(Ax) - Bx, Dy = static_cast<long double>(Ay) - By;
  return std::sqrt(Dx * Dx + Dy * Dy);
}

}  // namespace

TRegionCircles::TRegionCircles(const TTrialState& State, TNeighbourSearch Search)
    : Trial(State), Search(Search), Grid(std::span<const TDataPoint>(State.Objects.data(), static_cast<std::size_t>(State.UsedObjects())),
                         State.Radius, MaxTravel) {
  const TCircle Clip{State.QueryX, State.QueryY, MaxTravel};
  Circles.reserve(static_cast<std::size_t>(State.UsedObjects()) + 1);
  Circles.push_back({Clip, -1, true, TCircleRelation::Coincident});
  const int Count = State.UsedObjects();
  CircleOfObject.assign(Count, -1);
  KeptList.resize(1);
  if (!(State.Radius > 0)) return;  // empty discs bound nothing
  const bool Signed = static_cast<int>(State.StartSignature.size()) >= Count;
  const long double R = State.Radius, Reach = MaxTravel;
  std::vector<int> InAnswer;
  for (int I = 0; I < Count; ++I) {
    const bool In = Signed ? State.StartSignature[I] == '1' : IsInRange(State.QueryX, State.QueryY, State.Objects[I], State.Radius);
    const TCircle Circle{State.Objects[I].X, State.Objects[I].Y, State.Radius};
    // The estimates settle all but the circles passing near the query point
    // or near the clipping circle; the kernel settles those.
    const long double D = DistanceBetween(Circle.X, Circle.Y, State.QueryX, State.QueryY);
    const long double Error = EstimateSlack * (D + R + Reach);
    // The query point must lie in the open discs of the answer and outside
    // (or on) the others, or no position near it has its answer.
    const bool Near = std::fabs(D - R) <= EstimateSlack * (D + R) + LDBL_MIN;
    if (Near ? (In ? PointSide(Circle, State.QueryX, State.QueryY) >= 0 : PointSide(Circle, State.QueryX, State.QueryY) < 0)
             : (In ? D > R : D < R)) {
      NoRegion = true;
      return;
    }
    if (In) {
      InAnswer.push_back(I);
      continue;
    }
    // A disc outside the answer that lies apart from the clipping disc, or
    // only touches it from outside, takes nothing from it (its disc is open).
    if (D - R > Reach + Error) continue;
    const TCircleRelation ToClip = D + R < Reach - Error ? TCircleRelation::Nested : Relate(Circle, Clip);
    if (ToClip == TCircleRelation::Disjoint || ToClip == TCircleRelation::ExternallyTangent) continue;
    Circles.push_back({Circle, I, false, ToClip});
  }
  const std::size_t Outside = Circles.size();
  AddHullCorners(InAnswer);
  std::inplace_merge(Circles.begin() + 1, Circles.begin() + static_cast<long>(Outside), Circles.end(),
                     [](const TRegionCircle& A, const TRegionCircle& B) { return A.Object < B.Object; });
  if (Circles.size() == Outside) DropCoveredDiscs();
  // Objects on one circle are each a circle of their own (but outside the
  // answer, when covered discs are dropped, only the first): the kernel finds
  // them Coincident, which neither ends an arc nor changes a side, and the
  // guards are all the objects on a guard's circle.
  for (int C = 1; C < static_cast<int>(Circles.size()); ++C) CircleOfObject[Circles[C].Object] = C;
  KeptList.assign(Circles.size(), {});
  OutsideIndex.assign(Circles.size(), -1);
  for (int C = 1; C < static_cast<int>(Circles.size()); ++C) {
    if (!Circles[C].Inside) OutsideIndex[C] = static_cast<int>(OutCircles.size());
    (Circles[C].Inside ? InCircles : OutCircles).push_back(C);
    if (Meets(Circles[C].ToClip)) ClipNeighbours.push_back(C);
  }
  // The clipping circle's list is kept however long: it is known from the start.
  KeptNeighbours.reserve(ClipNeighbours.size() + 4 * Circles.size());
  for (int C : ClipNeighbours) KeptNeighbours.push_back({C, Relate(Clip, Circles[C].Circle)});
  KeptList[0] = {0, static_cast<int>(KeptNeighbours.size())};
}

void TRegionCircles::DropCoveredDiscs() {
  // Only without a disc of the answer: then every disc outside it is walked
  // round or joined into clusters, and a crowd's inner discs cost the most.
  // With one, the walk visits only the circles of q's component.
  std::vector<TCircle> Discs;
  Discs.reserve(Circles.size() - 1);
  for (std::size_t C = 1; C < Circles.size(); ++C) Discs.push_back(Circles[C].Circle);
  const TCoveredDiscs Covered = CoveredDiscs(Discs);
  SharedCentresLeftOut = Covered.SharedCentres;
  std::size_t Kept = 1;
  for (std::size_t C = 1; C < Circles.size(); ++C)
    if (!Covered.Marks[C - 1]) Circles[Kept++] = Circles[C];
  Circles.resize(Kept);
}

void TRegionCircles::AddCorner(int Object) {
  const TCircle Circle{Trial.Objects[Object].X, Trial.Objects[Object].Y, Trial.Radius};
  const TCircle Clip = Circles[0].Circle;
  const TCircleRelation ToClip = Relate(Circle, Clip);
  // A circle of the answer that is the clipping circle adds nothing, nor does
  // a disc of the answer that holds the whole clipping disc.
  if (ToClip == TCircleRelation::Coincident) return;
  if (ToClip == TCircleRelation::Nested && Circle.R > Clip.R) return;
  Circles.push_back({Circle, Object, true, ToClip});
}

void TRegionCircles::AddHullCorners(std::vector<int>& InAnswer) {
  const auto& P = Trial.Objects;
  std::sort(InAnswer.begin(), InAnswer.end(), [&](int A, int B) {
    return P[A].X < P[B].X || (P[A].X == P[B].X && (P[A].Y < P[B].Y || (P[A].Y == P[B].Y && A < B)));
  });
  std::vector<char> OnHull(InAnswer.size(), InAnswer.size() <= 3);
  if (InAnswer.size() > 3)
    for (int Pass = 0; Pass < 2; ++Pass) {
      std::vector<std::size_t> Chain;
      for (std::size_t K = 0; K < InAnswer.size(); ++K) {
        const std::size_t I = Pass == 0 ? K : InAnswer.size() - 1 - K;
        // Only a point strictly right of the chain's last edge is dropped:
        // collinear and repeated points stay.
        while (Chain.size() >= 2) {
          const TDataPoint &A = P[InAnswer[Chain[Chain.size() - 2]]], &B = P[InAnswer[Chain.back()]], &C = P[InAnswer[I]];
          if (Orientation(A.X, A.Y, B.X, B.Y, C.X, C.Y) >= 0) break;
          Chain.pop_back();
        }
        Chain.push_back(I);
      }
      for (std::size_t I : Chain) OnHull[I] = 1;
    }
  std::vector<int> Corners;
  for (std::size_t K = 0; K < InAnswer.size(); ++K)
    if (OnHull[K]) Corners.push_back(InAnswer[K]);
  std::sort(Corners.begin(), Corners.end());
  for (int Object : Corners) AddCorner(Object);
}

void TRegionCircles::AddObjectsOn(int C, std::vector<int>& Objects) const {
  if (C <= 0) return;
  const TCircle& Circle = Circles[C].Circle;
  const auto& P = Trial.Objects;
  if (!ObjectsByCentre.empty()) {
    const auto [Begin, End] = std::equal_range(ObjectsByCentre.begin(), ObjectsByCentre.end(), -1, [&](int A, int B) {
      const TDataPoint &Pa = A < 0 ? TDataPoint{Circle.X, Circle.Y} : P[A], &Pb = B < 0 ? TDataPoint{Circle.X, Circle.Y} : P[B];
      return Pa.X < Pb.X || (Pa.X == Pb.X && Pa.Y < Pb.Y);
    });
    Objects.insert(Objects.end(), Begin, End);
    return;
  }
  const long double Reach = 1 + std::fabs(Circle.X) + std::fabs(Circle.Y);
  // The objects on it share its centre exactly: look in its cell only.
  long long Visits = 0;
  Grid.ForEachNear(Circle.X - EstimateSlack * Reach, Circle.X + EstimateSlack * Reach, Circle.Y - EstimateSlack * Reach,
                   Circle.Y + EstimateSlack * Reach, [&](int Object) {
                     ++Visits;
                     if (P[Object].X == Circle.X && P[Object].Y == Circle.Y) Objects.push_back(Object);
                   });
  // A crowded cell is looked through again for every circle in it: the
  // objects ordered by centre once answer the rest.
  if (Visits > CrowdedCell) ObjectsByCentre = IndicesByPosition(std::span<const TDataPoint>(P.data(), static_cast<std::size_t>(Trial.UsedObjects())));
}

std::span<const TNeighbour> TRegionCircles::Neighbours(int C) const {
  if (const TKeptList Kept = KeptList[C]; Kept.Begin >= 0)
    return {KeptNeighbours.data() + Kept.Begin, static_cast<std::size_t>(Kept.End - Kept.Begin)};
  std::vector<TNeighbour>& Found = LongNeighbours;
  Found.clear();
  const TRegionCircle& Own = Circles[C];
  if (Meets(Own.ToClip)) Found.push_back({0, Relate(Own.Circle, Circles[0].Circle)});
  // Two circles of radius r with distinct centres cross when the centres lie
  // nearer than 2r and are apart beyond it: the estimate settles all but the
  // pairs near touching, the kernel those.
  const long double Diameter2 = 4 * static_cast<long double>(Trial.Radius) * Trial.Radius;
  auto Consider = [&](int B) {
    if (B == C) return;
    const TCircle& Other = Circles[B].Circle;
    const long double Dx = static_cast<long double>(Other.X) - Own.Circle.X, Dy = static_cast<long double>(Other.Y) - Own.Circle.Y;
    const long double D2 = Dx * Dx + Dy * Dy;
    if (D2 > Diameter2 * (1 + EstimateSlack)) return;
    const bool Crosses = D2 > 0 && D2 < Diameter2 * (1 - EstimateSlack);  // 0: one circle
    const TCircleRelation Relation = Crosses ? TCircleRelation::Crossing : Relate(Own.Circle, Other);
    if (Meets(Relation)) Found.push_back({B, Relation});
  };
  for (int B : InCircles) Consider(B);  // the clipping circle's neighbours are known from the start
  if (!Own.Inside && UseGraph()) {
    // In the grid's order, as the search below would find them.
    const TOutsideNeighbours& Outside = OutsideGraph();
    GraphNear.clear();
    for (int K : Outside.Of(OutsideIndex[C])) GraphNear.push_back(OutCircles[K]);
    std::sort(GraphNear.begin(), GraphNear.end(), [&](int A, int B) { return GridRank[A] < GridRank[B]; });
    for (int B : GraphNear) Consider(B);
  } else {
    // Two circles of radius r meet only when their centres lie within 2r.
    const long double Reach = 2 * static_cast<long double>(Trial.Radius) * (1 + EstimateSlack);
    long long Visits = 0;
    ForEachOutsideNear(Own.Circle.X - Reach, Own.Circle.X + Reach, Own.Circle.Y - Reach, Own.Circle.Y + Reach, [&](int B) {
      ++Visits;
      Consider(B);
    });
    if (!Own.Inside) AddGridWork(Visits);
  }
  // A crowd's lists are long and each is walked about once: kept, they would
  // hold memory in proportion to the square of the crowd.
  if (Found.size() > LongestKeptList) return Found;
  const int Begin = static_cast<int>(KeptNeighbours.size());
  KeptNeighbours.insert(KeptNeighbours.end(), Found.begin(), Found.end());
  KeptList[C] = {Begin, static_cast<int>(KeptNeighbours.size())};
  return {KeptNeighbours.data() + Begin, Found.size()};
}

bool TRegionCircles::UseGraph() const {
  switch (Search) {
    case TNeighbourSearch::Grid: return false;
    case TNeighbourSearch::Delaunay: return true;
    default: return Graph || GridWork > GraphCostPerCircle * static_cast<long long>(OutCircles.size() + 1);
  }
}

const TOutsideNeighbours& TRegionCircles::OutsideGraph() const {
  if (Graph) return *Graph;
  std::vector<TCircle> Outside;
  Outside.reserve(OutCircles.size());
  for (int C : OutCircles) Outside.push_back(Circles[C].Circle);
  Graph.emplace(Outside);
  // The grid visits the objects of any box in one order, that of its cells
  // and of each cell's objects: the rank in a visit of all.
  GridRank.assign(Circles.size(), 0);
  int Rank = 0;
  const long double Everywhere = std::numeric_limits<long double>::infinity();
  ForEachOutsideNear(-Everywhere, Everywhere, -Everywhere, Everywhere, [&](int C) { GridRank[C] = Rank++; });
  return *Graph;
}

}  // namespace talvenor
