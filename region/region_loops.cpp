// How the component of the query point is found, from exact decisions only.
//
// The start. Let g be the least gap between the query point q and a circle
// (|q - c| - r outside a circle, r - |q - c| inside). The open disc of radius
// g around q lies in the region, so the point where it touches the nearest
// circle, seen from that circle's centre in the direction of q, is on the
// boundary of q's component; a circle that passes through the same point
// touches the first there, and of two such the one the region lies inside
// (the smaller, for two of those) carries the boundary. When g is 0, q lies
// on circles outside the answer: it is in the region (discs are open), and
// the walk starts along the circle through q whose arc leaves q along the
// boundary; when none does, no part of the region meets q.
//
// Holes. With any disc of the answer in play there are none: every disc
// outside the answer has the radius of that disc, so it is never inside it,
// and reaches the unbounded outside of it. With none, the region is the
// clipping disc less discs outside the answer, and its holes are clusters of
// those discs (discs joined where they cross, not where they only touch: the
// touching point is in the region) that do not cross the clipping circle. A
// cluster's leftmost point, that of its disc of least centre x, lies on its
// outer boundary and in the region; the cluster is a hole of q's component
// when the first boundary met going left from that point lies on a loop of
// q's component already known (clusters are taken from left to right: the
// loop a ray from a cluster first meets belongs to the clipping circle or to
// a cluster further left). A loop that q's walk finds without an arc of the
// clipping circle is a cluster's outer loop when it passes through the
// cluster's leftmost point (then q's outer loop is found going left from
// there), and otherwise the inner loop of a pocket holding q.

#include "region/region_loops.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "geometry/answer.h"
#include "region/near_pairs.h"
#include "region/pocket_boxes.h"
#include "region/union_find.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

constexpr long double EstimateSlack = 0x1p-40L;
// A cluster cell's side, in radii: below sqrt(2), so that two centres in one
// cell lie nearer than 2r and their circles cross.
constexpr long double ClusterCell = 1.4L;
// Beyond this many cells from q a cell's index is clamped.
constexpr long double LargestCell = 0x1p50L;

struct TCellHash {
  std::size_t operator()(const std::pair<long long, long long>& Cell) const {
    return std::hash<long long>()(Cell.first) * 0x9E3779B97F4A7C15ULL ^ std::hash<long long>()(Cell.second);
  }
};

// LevelOrder, but 0 at once for two descriptions of one point (the same
// circle, line and half): the exact evaluation would only confirm it, and a
// ray meets the best point's own circle again in every strip it scans.
int LevelCompare(const TCirclePoint& P, const TCirclePoint& Q) {
  const bool Same = P.Circle.X == Q.Circle.X && P.Circle.Y == Q.Circle.Y && P.Circle.R == Q.Circle.R && P.X == Q.X && P.Y == Q.Y;
  return Same ? 0 : LevelOrder(P, Q);
}

// Where a Level point lies on its line, x = cx +- sqrt(D), D = R^2 - dy^2,
// in extended (u = 2^-64; no square of a double under- or overflows there),
// with a bound on its error. dy is rounded once, R^2 and dy^2 lose at most
// u and 3u, the difference u more: D is off by at most 5u (R^2 + dy^2) <
// e = 2^-60 (R^2 + dy^2). As |sqrt a - sqrt b| <= sqrt |a - b|, and <= |a -
// b| / sqrt a, the root is off by at most min(sqrt e, e / sqrt D) (D < 0
// read as 0, then D <= e), and the root and the sum round by u each, far
// inside 2^-60 (|cx| + sqrt D + sqrt e). The same values decide as the
// kernel's LevelOrder where the intervals lie apart, and it decides the rest.
struct TLevelX {
  long double X = 0, Error = 0;
};

// The right meeting's and the left one's.
std::pair<TLevelX, TLevelX> LevelXs(const TCircle& C, double Y) {
  const long double Dy = static_cast<long double>(Y) - C.Y, R2 = static_cast<long double>(C.R) * C.R;
  const long double Difference = R2 - Dy * Dy, D = Difference > 0 ? Difference : 0, E = 0x1p-60L * (R2 + Dy * Dy);
  const long double Root = std::sqrt(D), RootE = std::sqrt(E);
  const long double Off = D > 0 ? std::min(RootE, E / Root) : RootE;
  const long double Error = Off + 0x1p-60L * (std::fabs(static_cast<long double>(C.X)) + Root + RootE);
  return {{C.X + Root, Error}, {C.X - Root, Error}};
}

TLevelX LevelX(const TCirclePoint& P) {
  const auto [Right, Left] = LevelXs(P.Circle, P.Y);
  return P.X > 0 ? Right : Left;
}

// LevelMeets(C, Y) from the estimate of D and its bound e where they decide.
int LevelMeetsEstimated(const TCircle& C, double Y) {
  const long double Dy = static_cast<long double>(Y) - C.Y, R2 = static_cast<long double>(C.R) * C.R;
  const long double D = R2 - Dy * Dy, E = 0x1p-60L * (R2 + Dy * Dy);
  if (D < -E) return -1;
  if (D > E) return 1;
  return LevelMeets(C, Y);
}

// LevelCompare(P, Q) from the estimates where they decide.
int LevelCompare(const TCirclePoint& P, const TLevelX& Px, const TCirclePoint& Q, const TLevelX& Qx) {
  if (Px.X + Px.Error < Qx.X - Qx.Error) return -1;
  if (Px.X - Px.Error > Qx.X + Qx.Error) return 1;
  return LevelCompare(P, Q);
}

class TLoopFinder {
 public:
  TLoopFinder(const TRegionCircles& Circles, const TBoundaryTracer& Tracer)
      : Circles(Circles), Tracer(Tracer), Query{Circles.State().QueryX, Circles.State().QueryY} {}

  TRegionLoops Find() {
    TRegionLoops Result;
    std::vector<TPointOn> Start = StartPoints();
    const int First = Tracer.Leaving(Start);
    if (First < 0) return Result;
    const TTracedLoop Loop = Tracer.Trace(Start[First].first, Start[First].second);
    if (Circles.AnswerCuts()) {
      Result.Loops.push_back({0, -1});
      Result.Traced.push_back(Loop);
      return Result;
    }
    FindClusters();
    int Hole = HoleOf(Loop);
    if (Hole < 0) {
      Accept(Loop);
    } else {
      // q lies outside that cluster: its outer loop lies further left.
      std::vector<TTracedLoop> Holes{Loop};
      std::vector<int> Taken{Hole};
      while (true) {
        std::vector<TPointOn> Hit = FirstLeftOf(Leftmost[Hole]);
        const int K = Tracer.Leaving(Hit);
        if (K < 0) return Result;
        TTracedLoop Next = Tracer.Trace(Hit[K].first, Hit[K].second);
        Hole = HoleOf(Next);
        if (std::find(Taken.begin(), Taken.end(), Hole) != Taken.end()) return Result;  // never, for exact decisions
        if (Hole < 0) {
          Accept(Next);
          break;
        }
        Holes.push_back(std::move(Next));
        Taken.push_back(Hole);
      }
      for (std::size_t K = 0; K < Holes.size(); ++K) {
        Accept(Holes[K]);
        Accepted[Taken[K]] = 1;
      }
    }
    // The other clusters, from left to right.
    // Sorted as (x, circle) pairs side by side: no lookups while sorting.
    std::vector<std::pair<double, int>> ByX;
    for (int H = 0; H < static_cast<int>(Leftmost.size()); ++H)
      if (Leftmost[H] > 0 && !Accepted[H]) ByX.push_back({Circles[Leftmost[H]].Circle.X, Leftmost[H]});
    std::sort(ByX.begin(), ByX.end());
    std::vector<int> Order;
    Order.reserve(ByX.size());
    for (const auto& [X, C] : ByX) Order.push_back(Cluster[C]);
    const std::optional<TPocketBoxes> Pockets = MayEnclose();
    for (int H : Order) {
      if (Pockets && !InPocketBox(*Pockets, H)) {
        // Nothing can hold it in a pocket: it is a hole of the component that reaches the clipping circle.
      } else if (!OnKnownLoop(FirstLeftOf(Leftmost[H]))) {
        continue;
      }
      if (Members[H] == 1) {
        AcceptWhole(Leftmost[H]);
      } else if (LonePair(H)) {
        const int L = Leftmost[H], B = FirstTwo[H][0] == L ? FirstTwo[H][1] : FirstTwo[H][0];
        Accept(PairLoop(L, B));
      } else {
        Accept(Tracer.Trace(Leftmost[H], LeftmostPoint(H)));
      }
      Accepted[H] = 1;
    }
    Result.Loops = std::move(Known);
    Result.Traced = std::move(Traced);
    Result.LoneDiscsUnshared = LoneDiscsUnshared;
    Result.Holes = static_cast<int>(Result.Loops.size()) - 1;
    return Result;
  }

 private:
  // The circles through the start point, each with the point on it.
  std::vector<TPointOn> StartPoints() const {
    struct TGap {
      int Circle;
      long double Gap, Error;
    };
    std::vector<TGap> Gaps{{0, MaxTravel, 0}};
    long double Least = MaxTravel, LeastError = 0;
    auto Consider = [&](int C) {
      const TCircle& Circle = Circles[C].Circle;
      const long double Dx = static_cast<long double>(Query.X) - Circle.X, Dy = static_cast<long double>(Query.Y) - Circle.Y;
      const long double D = std::sqrt(Dx * Dx + Dy * Dy);
      const long double Gap = Circles[C].Inside ? Circle.R - D : D - Circle.R;
      const long double Error = EstimateSlack * (D + Circle.R) + LDBL_MIN;
      Gaps.push_back({C, Gap, Error});
      if (Gap < Least) {
        Least = Gap;
        LeastError = Error;
      }
    };
    for (int C : Circles.InsideCircles()) Consider(C);
    // A circle outside the answer as near as the nearest has its centre
    // within r + that gap of q (the grid's clearance is the least gap).
    const long double R = Circles.State().Radius, Near = Circles.ClearanceOfQuery();
    const long double Box = (R + Near) * (1 + EstimateSlack) + EstimateSlack * (std::fabs(Query.X) + std::fabs(Query.Y));
    Circles.ForEachOutsideNear(Query.X - Box, Query.X + Box, Query.Y - Box, Query.Y + Box, Consider);
    // The nearest exactly, among those the estimates cannot tell from it.
    int Best = -1;
    for (const TGap& G : Gaps) {
      if (G.Gap - G.Error > Least + LeastError) continue;
      if (Best < 0 || Nearer(G.Circle, Best)) Best = G.Circle;
    }
    const TRegionCircle& Nearest = Circles[Best];
    if (Best > 0 && !Nearest.Inside && PointSide(Nearest.Circle, Query.X, Query.Y) == 0) {
      // q lies on circles outside the answer: every one through it.
      std::vector<TPointOn> Through;
      for (const TGap& G : Gaps)
        if (G.Circle > 0 && !Circles[G.Circle].Inside && G.Gap - G.Error <= Least + LeastError &&
            PointSide(Circles[G.Circle].Circle, Query.X, Query.Y) == 0)
          Through.push_back({G.Circle, TowardPoint(Circles[G.Circle].Circle, Query.X, Query.Y)});
      return Through;
    }
    if (Best == 0) return {{0, TowardPoint(Nearest.Circle, Query.X + MaxTravel, Query.Y)}};
    return {{Best, TowardPoint(Nearest.Circle, Query.X, Query.Y)}};
  }

  // Whether circle A's gap is less than B's, or equal with A the one that carries the boundary.
  bool Nearer(int A, int B) const {
    const TRegionCircle &Ca = Circles[A], &Cb = Circles[B];
    const int Order = GapOrder(Ca.Circle, !Ca.Inside, Cb.Circle, !Cb.Inside, Query.X, Query.Y);
    if (Order != 0) return Order < 0;
    if (Ca.Inside != Cb.Inside) return Ca.Inside;
    return Ca.Circle.R < Cb.Circle.R;
  }

  // Clusters of the discs outside the answer, and the leftmost disc of each
  // that does not cross the clipping circle (0 for those that do).
  void FindClusters() {
    const std::vector<int>& Outside = Circles.OutsideCircles();
    TUnionFind Parts(Circles.Count());
    // Every circle here lies within MaxTravel + r of q: when that is too many
    // cells for an integer, cells are clamped and decide nothing by themselves.
    MayMeetOthers.assign(Circles.Count(), 1);
    // Only the first joins discs of one centre (unless the region circles
    // kept one disc of each centre: then a lone disc may carry several objects).
    const bool Unclamped = (MaxTravel + Circles.State().Radius) / (ClusterCell * Circles.State().Radius) < LargestCell;
    LoneDiscsUnshared = Unclamped && !Circles.LeftOutSharedCentres();
    if (Unclamped)
      JoinCrossingOrOne(Parts);
    else
      JoinInClampedCells(Parts);
    Cluster.assign(Circles.Count(), -1);
    std::vector<int> Index(Circles.Count(), -1);
    for (int C : Outside) {
      const int Root = Parts.Find(C);
      if (Index[Root] < 0) {
        Index[Root] = static_cast<int>(Leftmost.size());
        Leftmost.push_back(C);
      }
      const int H = Cluster[C] = Index[Root];
      if (static_cast<int>(Members.size()) <= H) {
        Members.push_back(0);
        Boxes.push_back({Circles[C].Circle.X, Circles[C].Circle.X, Circles[C].Circle.Y, Circles[C].Circle.Y});
        FirstTwo.push_back({C, -1});
      }
      if (++Members[H] == 2) FirstTwo[H][1] = C;
      TBox& Box = Boxes[H];
      Box = {std::min(Box.MinX, Circles[C].Circle.X), std::max(Box.MaxX, Circles[C].Circle.X), std::min(Box.MinY, Circles[C].Circle.Y),
             std::max(Box.MaxY, Circles[C].Circle.Y)};
      if (Leftmost[H] <= 0) continue;
      if (Circles[C].ToClip == TCircleRelation::Crossing) {
        Leftmost[H] = 0;
        continue;
      }
      if (Circles[C].Circle.X < Circles[Leftmost[H]].Circle.X) Leftmost[H] = C;
    }
    Accepted.assign(Leftmost.size(), 0);
    Known.reserve(Leftmost.size() + 1);
    ArcsOn.reserve(Circles.Count());
    LastArcOn.assign(Circles.Count(), -1);
  }

  // Joins the discs that cross or are one (the same centre): two circles of
  // radius r meet only when their centres lie within 2r, and the pairs that
  // near are found cell by cell (near_pairs.h), or in a crowd, where cells
  // hold too many pairs, from the Delaunay graph of the centres (its edges
  // that cross join the same components: region_exactness.md, "Delaunay
  // neighbours"). The components are those of that relation whatever the
  // order of the pairs.
  void JoinCrossingOrOne(TUnionFind& Parts) {
    const long double R = Circles.State().Radius, Diameter2 = 4 * R * R;
    const std::vector<int>& Outside = Circles.OutsideCircles();
    for (int C : Outside) MayMeetOthers[C] = 0;
    auto Consider = [&](int A, int B) {
      const TCircle &Own = Circles[A].Circle, &Other = Circles[B].Circle;
      const long double Dx = static_cast<long double>(Other.X) - Own.X, Dy = static_cast<long double>(Other.Y) - Own.Y;
      const long double D2 = Dx * Dx + Dy * Dy;
      if (D2 > Diameter2 * (1 + EstimateSlack) || Parts.Find(A) == Parts.Find(B)) return;
      // The estimate settles all but the pairs near touching (as Neighbours does).
      if (D2 == 0 || D2 < Diameter2 * (1 - EstimateSlack) || Relate(Own, Other) == TCircleRelation::Crossing) {
        Parts.Join(A, B);
      } else {
        MayMeetOthers[A] = MayMeetOthers[B] = 1;  // touching, or apart by less than the estimate's reach
      }
    };
    const TNearPairs Pairs(Circles, Outside, 2 * R * (1 + EstimateSlack));
    Circles.AddGridWork(Pairs.Visits());
    if (!Circles.UseGraph()) {
      Pairs.ForEachPair(Consider);
      return;
    }
    const TOutsideNeighbours& Graph = Circles.OutsideGraph();
    for (int K = 0; K < static_cast<int>(Outside.size()); ++K) {
      if (Graph.FirstWithCentre(K) != K) Parts.Join(Outside[Graph.FirstWithCentre(K)], Outside[K]);
      for (int L : Graph.Of(K))
        if (L > K) Consider(Outside[K], Outside[L]);
    }
  }

  // The same for radii so small that cells are clamped: cells join nothing
  // by themselves, and every pair of neighbouring cells is asked.
  void JoinInClampedCells(TUnionFind& Parts) const {
    const long double Side = ClusterCell * Circles.State().Radius;
    std::unordered_map<std::pair<long long, long long>, std::vector<int>, TCellHash> Cells;
    auto CellKey = [](long long X, long long Y) { return std::make_pair(X, Y); };
    constexpr long double Largest = LargestCell;
    auto CellOf = [&](int C, long long& X, long long& Y) {
      X = static_cast<long long>(std::clamp<long double>(std::floor((Circles[C].Circle.X - Query.X) / Side), -Largest, Largest));
      Y = static_cast<long long>(std::clamp<long double>(std::floor((Circles[C].Circle.Y - Query.Y) / Side), -Largest, Largest));
    };
    for (int C : Circles.OutsideCircles()) {
      long long X, Y;
      CellOf(C, X, Y);
      std::vector<int>& Cell = Cells[CellKey(X, Y)];
      for (int B : Cell)
        if (Relate(Circles[B].Circle, Circles[C].Circle) == TCircleRelation::Crossing) Parts.Join(B, C);
      Cell.push_back(C);
    }
    for (const auto& [Key, Members] : Cells) {
      long long X, Y;
      CellOf(Members.front(), X, Y);
      for (long long Dx = -2; Dx <= 2; ++Dx)
        for (long long Dy = -2; Dy <= 2; ++Dy) {
          if (Dx == 0 && Dy == 0) continue;
          const auto Other = Cells.find(CellKey(X + Dx, Y + Dy));
          if (Other == Cells.end()) continue;
          const std::vector<int>& Them = Other->second;
          if (Parts.Find(Members.front()) == Parts.Find(Them.front())) continue;
          for (int A : Members) {
            bool Joined = false;
            for (int B : Them)
              if (Relate(Circles[A].Circle, Circles[B].Circle) == TCircleRelation::Crossing) {
                Parts.Join(A, B);
                Joined = true;
                break;
              }
            if (Joined) break;
          }
        }
    }
  }

  // Whether cluster H is two crossing discs that no other circle meets:
  // their neighbours are each other alone.
  bool LonePair(int H) const {
    if (Members[H] != 2) return false;
    const int A = FirstTwo[H][0], B = FirstTwo[H][1];
    const TCircle &Ac = Circles[A].Circle, &Bc = Circles[B].Circle;
    return !MayMeetOthers[A] && !MayMeetOthers[B] && Circles[A].ToClip == TCircleRelation::Nested &&
           Circles[B].ToClip == TCircleRelation::Nested && (Ac.X != Bc.X || Ac.Y != Bc.Y);
  }

  // The loop the walk finds round two crossing discs alone, L the leftmost,
  // built without it. The walk starts at L's leftmost point (no crossing:
  // one there would put B's centre on L's), goes clockwise along L (the
  // region lies outside) to where L enters B's disc, the left crossing of L
  // to B; there it turns onto B, at the right crossing of B to L, which it
  // leaves clockwise to B's left crossing of B to L; back on L, at L's right
  // crossing, it goes on to where it began and ends, its first arc now
  // starting there. The keys are those the walk would take.
  TTracedLoop PairLoop(int L, int B) const {
    const TCircle &Lc = Circles[L].Circle, &Bc = Circles[B].Circle;
    TTracedLoop Loop;
    Loop.Arcs.reserve(2);
    Loop.Arcs.push_back({L, PointKey(CrossingPoint(Lc, Bc, false)), EqualRadiiCrossingKey(Lc, Bc, true), false});
    Loop.Arcs.push_back({B, PointKey(CrossingPoint(Bc, Lc, false)), EqualRadiiCrossingKey(Bc, Lc, true), false});
    return Loop;
  }

  // When q's outer loop is the whole clipping circle, a cluster is a hole
  // unless it lies in a pocket of another, which needs three discs at least
  // and lies within that cluster's box: the boxes of the clusters that may
  // hold pockets, widened by a radius and the estimates' slack; none when
  // rays must decide.
  std::optional<TPocketBoxes> MayEnclose() const {
    const TTracedLoop& Outer = Traced[Known.front().Walked];
    if (Outer.Arcs.size() != 1 || Outer.Arcs.front().Circle != 0 || !Outer.Arcs.front().Whole) return std::nullopt;
    const long double R = Circles.State().Radius;
    std::vector<TPocketBox> Enclosing;
    for (int H = 0; H < static_cast<int>(Members.size()); ++H) {
      if (Members[H] < 3) continue;
      const TBox& Box = Boxes[H];
      const long double Slack = EstimateSlack * (std::fabs(Box.MinX) + std::fabs(Box.MaxX) + std::fabs(Box.MinY) + std::fabs(Box.MaxY) + R);
      Enclosing.push_back({Box.MinX - R - Slack, Box.MaxX + R + Slack, Box.MinY - R - Slack, Box.MaxY + R + Slack, H});
    }
    return TPocketBoxes(std::move(Enclosing));
  }

  // Whether cluster H's leftmost point lies in the box of another that may hold a pocket.
  bool InPocketBox(const TPocketBoxes& Pockets, int H) const {
    const TCircle& Circle = Circles[Leftmost[H]].Circle;
    return Pockets.InAnotherBox(static_cast<long double>(Circle.X) - Circle.R, Circle.Y, H);
  }

  TCirclePoint LeftmostPoint(int H) const {
    const TCircle& Circle = Circles[Leftmost[H]].Circle;
    return LevelPoint(Circle, Circle.Y, false);
  }

  // The cluster whose outer loop Loop is, or -1 (an outer loop of q's component).
  int HoleOf(const TTracedLoop& Loop) const {
    for (const TTracedArc& Arc : Loop.Arcs)
      if (Arc.Circle == 0) return -1;
    const int H = Cluster[Loop.Arcs.front().Circle];
    if (Leftmost[H] <= 0) return -1;
    const TPointKey Point = PointKey(LeftmostPoint(H));
    for (const TTracedArc& Arc : Loop.Arcs)
      if (Arc.Circle == Leftmost[H] && Tracer.OnArc(Arc, Point)) return H;
    return -1;
  }

  // The first boundary point met going left from the leftmost point of
  // circle From, with the circles through it.
  std::vector<TPointOn> FirstLeftOf(int From) const {
    const TCircle& Source = Circles[From].Circle;
    const double Y = Source.Y;
    const TCirclePoint Start = LevelPoint(Source, Y, false);
    const TLevelX StartX = LevelX(Start);
    TCirclePoint Best = LevelPoint(Circles[0].Circle, Y, false);
    TLevelX BestX = LevelX(Best);
    const long double R = Circles.State().Radius, Slack = EstimateSlack * (std::fabs(Source.X) + std::fabs(Y) + R + MaxTravel);
    // Strips from 2r wide (a crowd's first boundary is near) growing to
    // MaxTravel / 32 (a lone cluster's may be the clipping circle), from the
    // start's x: a circle centred right of the start meets the line left of
    // it only if its disc holds the start, and the start lies in the region.
    const long double Widest = std::max<long double>(2 * R, MaxTravel / 32);
    // The circles meeting the line, with both meetings' estimates: those
    // through the best point are found among them afterwards.
    struct TMeeting {
      int Circle;
      TLevelX Right, Left;
    };
    std::vector<TMeeting> Near;
    for (long double High = StartX.X + StartX.Error + Slack, Width = 2 * R;; High -= Width, Width = std::min(2 * Width, Widest)) {
      const long double Low = High - Width;
      Circles.ForEachOutsideNear(Low, High, Y - R - Slack, Y + R + Slack, [&](int C) {
        const TCircle& Circle = Circles[C].Circle;
        // Each circle in the strip its centre lies in: the grid's cells
        // reach past the strips, and a crowded cell would be read again
        // for every strip it meets.
        if (!(Circle.X > Low && Circle.X <= High)) return;
        const int Meets = LevelMeetsEstimated(Circle, Y);
        if (Meets < 0) return;
        const auto [HitX, LeftX] = LevelXs(Circle, Y);
        Near.push_back({C, HitX, LeftX});
        if (Meets == 0) return;  // touching the line: the way goes on
        const TCirclePoint Hit = LevelPoint(Circle, Y, true);
        if (LevelCompare(Hit, HitX, Start, StartX) >= 0 || LevelCompare(Hit, HitX, Best, BestX) <= 0) return;
        Best = Hit;
        BestX = HitX;
      });
      // No circle farther left reaches Best.
      if (Low <= BestX.X - BestX.Error - R - Slack) break;
    }
    std::vector<TPointOn> Through;
    const TCirclePoint ClipLeft = LevelPoint(Circles[0].Circle, Y, false);
    if (LevelCompare(ClipLeft, LevelX(ClipLeft), Best, BestX) == 0) Through.push_back({0, ClipLeft});
    // Only meetings whose estimates reach Best's can be it.
    auto Reaches = [&](const TLevelX& X) { return X.X + X.Error >= BestX.X - BestX.Error && X.X - X.Error <= BestX.X + BestX.Error; };
    std::vector<int> Candidates;
    for (const TMeeting& M : Near)
      if (Reaches(M.Right) || Reaches(M.Left)) Candidates.push_back(M.Circle);
    // Each circle met once (in the strip its centre lies in); read in index order.
    std::sort(Candidates.begin(), Candidates.end());
    for (int C : Candidates)
      for (bool Right : {true, false}) {
        const TCirclePoint Point = LevelPoint(Circles[C].Circle, Y, Right);
        if (LevelCompare(Point, LevelX(Point), Best, BestX) == 0) {
          Through.push_back({C, Point});
          break;
        }
      }
    return Through;
  }

  bool OnKnownLoop(const std::vector<TPointOn>& Hit) const {
    for (const auto& [C, Point] : Hit) {
      if (LastArcOn[C] < 0) continue;
      const TPointKey Key = PointKey(Point);
      for (int K = LastArcOn[C]; K >= 0; K = ArcsOn[K].Previous)
        if (ArcsOn[K].Arc < 0 || Tracer.OnArc(Traced[Known[ArcsOn[K].Loop].Walked].Arcs[ArcsOn[K].Arc], Key)) return true;
    }
    return false;
  }

  void Accept(TTracedLoop Loop) {
    const int Index = static_cast<int>(Known.size());
    for (int A = 0; A < static_cast<int>(Loop.Arcs.size()); ++A) {
      int& Last = LastArcOn[Loop.Arcs[A].Circle];
      ArcsOn.push_back({Index, A, Last});
      Last = static_cast<int>(ArcsOn.size()) - 1;
    }
    Known.push_back({static_cast<int>(Traced.size()), -1});
    Traced.push_back(std::move(Loop));
  }

  // A lone disc's loop: its whole circle, whose ends are never compared.
  void AcceptWhole(int C) {
    ArcsOn.push_back({static_cast<int>(Known.size()), -1, LastArcOn[C]});
    LastArcOn[C] = static_cast<int>(ArcsOn.size()) - 1;
    Known.push_back({-1, C});
  }

  const TRegionCircles& Circles;
  const TBoundaryTracer& Tracer;
  const TDataPoint Query;
  std::vector<int> Cluster;   // of each circle outside the answer
  std::vector<int> Leftmost;  // of each cluster: its leftmost circle, 0 when it crosses the clipping circle
  std::vector<char> Accepted;
  struct TBox {
    double MinX, MaxX, MinY, MaxY;
  };
  std::vector<int> Members;  // of each cluster: how many discs
  std::vector<std::array<int, 2>> FirstTwo;  // of each cluster: its first two discs (-1: none)
  std::vector<char> MayMeetOthers;  // of each circle: whether a circle outside its cluster may cross or touch it
  std::vector<TBox> Boxes;   // of each cluster: the box of its centres
  bool LoneDiscsUnshared = false;
  std::vector<TRegionLoops::TLoop> Known;  // the outer loop first
  std::vector<TTracedLoop> Traced;          // the walked loops among them
  // The arcs of the known loops on each circle, as chains through ArcsOn
  // (a circle's last arc in LastArcOn, -1 for none): no allocation per circle.
  struct TArcOn {
    int Loop, Arc, Previous;  // Arc -1: the loop is a whole circle
  };
  std::vector<TArcOn> ArcsOn;
  std::vector<int> LastArcOn;
};

}  // namespace

TRegionLoops FindRegionLoops(const TRegionCircles& Circles, const TBoundaryTracer& Tracer) {
  return TLoopFinder(Circles, Tracer).Find();
}

}  // namespace talvenor
