// The safe region as an arrangement of circles, built locally around the query
// point.
//
// Pruning. With d the query point's distance from an object and r the radius,
// an object's circle lies wholly outside the disc of radius Reach around the
// query point when |d - r| >= Reach: an object outside the answer then has its
// disc beyond Reach, one inside has its disc containing the whole Reach disc.
// The region within Reach is therefore decided by the objects with
// |d - r| < Reach alone. Of the objects in the answer only those at corners of
// the convex hull of their positions matter: a point within r of every corner
// is within r of every point of the hull. The region is built inside a trial
// Reach, starting at eight times the clearance; when the component of the
// query point touches the trial clipping circle, Reach grows by half, up to
// MaxTravel, where the clipping circle is the real one (or up to the farthest
// point of a disc of the answer, beyond which no clipping circle can matter).
// A small component (a pocket among dense circles, a cell of many large ones)
// is thus found from its few neighbours. Discs outside the answer that cover
// less than the data space (n pi r^2 below 100 x 100) rarely enclose the
// query point, which then lies in one large component: those trials start at
// the full reach. Lone discs (meeting no other) are holes without taking part
// in the arrangement.
//
// Arrangement. Each circle is cut at its crossings with the others (found
// through a grid of cells at least 2r wide, since two circles of radius r meet
// only within 2r). Every other circle asks the points of a circle to lie on
// the region's side of it: always, never, or on the arc between their two
// crossings; a piece between consecutive crossings is on the region's
// boundary where no ask fails. Pieces are joined into loops through their
// shared crossing points; the loop of the query point's component is the
// innermost counter-clockwise loop whose winding number around the query
// point is 1, its holes are the clockwise loops inside it that lie inside
// none of the other counter-clockwise loops inside it (those bound islands,
// separate components in its holes).
//
// Decisions. Every decision about the arrangement's topology is the circle
// kernel's (geometry/circle_kernel.h), exact for the doubles of the objects,
// the radius and the clipping circle: how two circles lie (apart, touching,
// crossing, nested, one circle), the order of crossings along a circle, and
// so which crossings are one point (three circles through it). No tolerance
// takes part. Discs are open: circles that only touch leave their touching
// point in the region, so components that meet there are one, and a disc of
// the answer on the same circle as a disc outside it leaves no region.
//
// Constructed values. Crossing points, angles and areas are computed from
// the decided topology in extended precision relative to the query point
// (the centre line of two circles from their doubles, so centres closer than
// the query point's rounding stay apart). A crossing point of circles that
// cross at an angle carries an error of a few units in the last place of the
// coordinates; one of circles that cross at a grazing angle a loses about
// log2(1/a) bits more. The order of a circle's crossings is exact, and the
// angles are kept in it, so every arc's sweep is within rounding of the true
// one and the area is the exact arc-polygon sum of the decided loops to
// within about 1e-15 of the clipping disc's area per arc for well-separated
// crossings. The query point stands for its component when it lies clearly
// inside (farther than QueryMargin from every circle); otherwise a point
// within 1e-4 of it inside the region stands for it, and the winding numbers
// and ray crossings that place loops in one another are computed from the
// constructed points.

#include "region/safe_region.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "geometry/circle_kernel.h"
#include "region/clearance.h"
#include "trial/answer.h"
#include "trial/bearings.h"
#include "trial/extended_math.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

constexpr long double QueryMargin = 1e-12L;
constexpr long double HullTolerance = 1e-12L;
constexpr long double TwoPi = 2 * PiExtended;
// The first trial reach, as a multiple of the clearance, and its floor.
constexpr long double FirstReachPerClearance = 8;
constexpr long double SmallestFirstReach = 1e-3L;
// How much the reach grows from round to round.
constexpr long double ReachGrowth = 1.5L;
constexpr int GridCellsPerSide = 256;
// The error of a key computed in doubles, far above its rounding.
constexpr double RoughKeyError = 1e-9;
// Beyond the farthest point of a disc of the answer, a clipping circle lies
// wholly outside the region: the region within it is final.
constexpr long double FinalReachSlack = 1e-6L;
// Below this fraction of the data space covered by the discs outside the
// answer they cannot enclose the query point in a pocket often enough to be
// worth a local start.
constexpr long double SparseCoverage = 1.0L;
// Whole circles are sampled from this angle on, off the axes that hand-placed
// scenes line up on.
constexpr long double WholeCircleSampleStart = 0.3L;

struct TPoint {
  long double X = 0;
  long double Y = 0;
};

long double Length(long double X, long double Y) { return std::sqrt(X * X + Y * Y); }

long double NormalAngle(long double Angle) {
  while (Angle < 0) Angle += TwoPi;
  while (Angle >= TwoPi) Angle -= TwoPi;
  return Angle;
}

// An object that can bound the region: its position relative to the query point.
struct TCandidate {
  int Object = 0;
  long double X = 0;
  long double Y = 0;
  long double Distance = 0;  // from the query point
  bool In = false;
};

struct TRingCircle {
  long double X = 0;
  long double Y = 0;
  long double R = 0;
  int Object = -1;           // -1: the clipping circle
  bool Inside = true;        // the region lies inside it
  long double Distance = 0;  // of the centre from the query point, the clipping circle's centre
};

struct TArc {
  int Circle = 0;
  long double StartAngle = 0;
  long double Sweep = 0;  // signed, region on the left
  bool AnglesKnown = true;  // StartAngle and Sweep are set
  int StartNode = 0;      // union-find nodes of the end points
  int EndNode = 0;
  TPoint Start, End, Sample;
};

// Centres by their doubles: the same centre is the same circle.
struct TCentreHash {
  std::size_t operator()(const std::pair<double, double>& P) const {
    return std::hash<double>()(P.first) * 31 + std::hash<double>()(P.second);
  }
};

class TUnionFind {
 public:
  int Add() {
    Parent.push_back(static_cast<int>(Parent.size()));
    return Parent.back();
  }
  void Reset(int Count) {
    Parent.resize(Count);
    std::iota(Parent.begin(), Parent.end(), 0);
  }
  int Find(int X) {
    while (Parent[X] != X) X = Parent[X] = Parent[Parent[X]];
    return X;
  }
  // Joins the sets, keeping the lower root.
  void Join(int A, int B) {
    A = Find(A);
    B = Find(B);
    if (A == B) return;
    if (A < B) Parent[B] = A;
    else Parent[A] = B;
  }

 private:
  std::vector<int> Parent;
};

// Circle centres bucketed into square cells at least 2r wide.
class TGrid {
 public:
  void Build(const std::vector<TRingCircle>& Circles, long double MinCell) {
    MinX = MinY = 0;
    double MaxX = 0, MaxY = 0;
    bool First = true;
    for (std::size_t I = 1; I < Circles.size(); ++I) {
      const double X = static_cast<double>(Circles[I].X), Y = static_cast<double>(Circles[I].Y);
      if (First) {
        MinX = MaxX = X;
        MinY = MaxY = Y;
        First = false;
      }
      MinX = std::min(MinX, X);
      MaxX = std::max(MaxX, X);
      MinY = std::min(MinY, Y);
      MaxY = std::max(MaxY, Y);
    }
    // About one circle a cell, and never narrower than MinCell.
    const double PerSide = std::clamp(std::ceil(std::sqrt(static_cast<double>(Circles.size()))), 1.0, static_cast<double>(GridCellsPerSide));
    Cell = std::max(static_cast<double>(MinCell), std::max(MaxX - MinX, MaxY - MinY) / PerSide);
    if (!(Cell > 0)) Cell = 1;
    Columns = static_cast<int>((MaxX - MinX) / Cell) + 1;
    Rows = static_cast<int>((MaxY - MinY) / Cell) + 1;
    Start.assign(static_cast<std::size_t>(Columns) * Rows + 1, 0);
    for (std::size_t I = 1; I < Circles.size(); ++I) ++Start[CellOf(Circles[I].X, Circles[I].Y) + 1];
    std::partial_sum(Start.begin(), Start.end(), Start.begin());
    Items.assign(Circles.size(), 0);
    ItemX.assign(Circles.size(), 0);
    ItemY.assign(Circles.size(), 0);
    std::vector<int> Fill(Start.begin(), Start.end() - 1);
    for (std::size_t I = 1; I < Circles.size(); ++I) {
      const int Slot = Fill[CellOf(Circles[I].X, Circles[I].Y)]++;
      Items[Slot] = static_cast<int>(I);
      ItemX[Slot] = static_cast<double>(Circles[I].X);
      ItemY[Slot] = static_cast<double>(Circles[I].Y);
    }
  }

  // Calls Visit(circle index) for every circle whose centre may lie within
  // Distance of (X, Y): all that do, and some that lie up to 1e-9 farther.
  template <typename TVisit>
  void Near(long double X, long double Y, long double Distance, TVisit&& Visit) const {
    // In doubles, widened by far more than their rounding.
    const double Reach = static_cast<double>(Distance) + 1e-9;
    const double Cx = static_cast<double>(X) - MinX, Cy = static_cast<double>(Y) - MinY;
    const int C0 = Clamp((Cx - Reach) / Cell, Columns), C1 = Clamp((Cx + Reach) / Cell, Columns);
    const int R0 = Clamp((Cy - Reach) / Cell, Rows), R1 = Clamp((Cy + Reach) / Cell, Rows);
    const double Px = static_cast<double>(X), Py = static_cast<double>(Y), Reach2 = Reach * Reach;
    for (int Row = R0; Row <= R1; ++Row)
      for (int Column = C0; Column <= C1; ++Column) {
        const int Index = Row * Columns + Column;
        for (int K = Start[Index]; K < Start[Index + 1]; ++K) {
          const double Dx = ItemX[K] - Px, Dy = ItemY[K] - Py;
          if (Dx * Dx + Dy * Dy <= Reach2) Visit(Items[K]);
        }
      }
  }

 private:
  int CellOf(long double X, long double Y) const {
    return Clamp((static_cast<double>(Y) - MinY) / Cell, Rows) * Columns + Clamp((static_cast<double>(X) - MinX) / Cell, Columns);
  }
  // Cells beyond the grid clamp to its edge: the visit may include more, never less.
  static int Clamp(double Cell, int Count) {
    if (!(Cell >= 0)) return 0;
    if (Cell >= Count) return Count - 1;
    return static_cast<int>(Cell);
  }

  double MinX = 0, MinY = 0, Cell = 1;
  int Columns = 1, Rows = 1;
  std::vector<int> Start;
  std::vector<int> Items;
  std::vector<double> ItemX, ItemY;  // the items' centres in doubles, for a quick distance filter
};

enum class TSide { Inside, Outside, Unsure };
enum class TVerdict { Keep, Drop, Unsure };

// A loop (or several touching at a pinch point) of kept arcs.
struct TGroup {
  int FirstArc = -1;  // then along NextArc
  int ArcCount = 0;
  long double Area = 0;
  long double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  bool Clipped = false;  // carries an arc of the clipping circle
  TPoint Sample;
};

class TRegionBuilder {
 public:
  explicit TRegionBuilder(const TTrialState& State) : State(State), R(State.Radius) {
    const int Count = State.UsedObjects();
    const bool Signed = static_cast<int>(State.StartSignature.size()) >= Count;
    // Keys in doubles first: within 1e-12 of the extended ones, they pick the
    // few objects whose circle the query point can be near, and the nearest.
    std::vector<double> Rough(Count);
    double Nearest = MaxTravel;
    for (int I = 0; I < Count; ++I) {
      const double Dx = State.Objects[I].X - State.QueryX, Dy = State.Objects[I].Y - State.QueryY;
      Rough[I] = std::fabs(std::sqrt(Dx * Dx + Dy * Dy) - State.Radius);
      Nearest = std::min(Nearest, Rough[I]);
    }
    ClearanceValue = Clearance(State, State.QueryX, State.QueryY);
    if (!(R > 0)) return;  // empty discs bound nothing
    std::vector<TCandidate> In;
    for (int I = 0; I < Count; ++I) {
      const bool InAnswer = Signed ? State.StartSignature[I] == '1' : IsInRange(State.QueryX, State.QueryY, State.Objects[I], State.Radius);
      if (InAnswer) {
        In.push_back(Candidate(I, true));
        ReachOfAnswer = std::min(ReachOfAnswer, In.back().Distance + R + FinalReachSlack);
      } else {
        PendingObjects.push_back(I);
        PendingKeys.push_back(Rough[I]);
      }
    }
    OutsideCount = PendingObjects.size();
    AddHullCorners(In);
    std::sort(Candidates.begin(), Candidates.end(), [](const TCandidate& A, const TCandidate& B) { return A.Object < B.Object; });
    for (const TCandidate& C : Candidates) Keys.push_back(static_cast<double>(Key(C)));
  }

  TSafeRegion Build() {
    TSafeRegion Region;
    Region.Clearance = ClearanceValue;
    if (!FindInnerPoint()) return Region;
    double Nearest = MaxTravel;
    for (double K : Keys) Nearest = std::min(Nearest, K);
    for (double K : PendingKeys) Nearest = std::min(Nearest, K);
    const long double Final = std::min<long double>(MaxTravel, ReachOfAnswer);
    long double Reach = std::min<long double>(Final, std::max<long double>(SmallestFirstReach, FirstReachPerClearance * Nearest));
    // Sparse discs leave one large component: go to the reach at once.
    const long double Covered = static_cast<long double>(OutsideCount) * PiExtended * R * R / (DataSpaceSize * DataSpaceSize);
    if (ReachOfAnswer >= MaxTravel && Covered < SparseCoverage) Reach = Final;
    while (!Round(Reach, Reach >= Final, Region)) {
      // Once most circles would take part, the whole reach costs little more.
      const double Next = static_cast<double>(ReachGrowth * Reach);
      auto Below = [&](double K) { return K < Next; };
      const auto Within = std::count_if(Keys.begin(), Keys.end(), Below) + std::count_if(PendingKeys.begin(), PendingKeys.end(), Below);
      Reach = 2 * static_cast<std::size_t>(Within) > Keys.size() + PendingKeys.size() ? Final : std::min<long double>(Final, ReachGrowth * Reach);
    }
    return Region;
  }

 private:
  // Keeps the objects in the answer at corners of the hull of their positions
  // (and any within HullTolerance of its edges).
  void AddHullCorners(std::vector<TCandidate>& In) {
    if (In.size() <= 3) {
      Candidates.insert(Candidates.end(), In.begin(), In.end());
      return;
    }
    std::sort(In.begin(), In.end(), [](const TCandidate& A, const TCandidate& B) {
      return A.X < B.X || (A.X == B.X && (A.Y < B.Y || (A.Y == B.Y && A.Object < B.Object)));
    });
    auto Cross = [](const TCandidate& O, const TCandidate& A, const TCandidate& B) {
      return (A.X - O.X) * (B.Y - O.Y) - (A.Y - O.Y) * (B.X - O.X);
    };
    std::vector<int> OnHull(In.size(), 0);
    for (int Pass = 0; Pass < 2; ++Pass) {
      std::vector<int> Chain;
      for (std::size_t K = 0; K < In.size(); ++K) {
        const int I = Pass == 0 ? static_cast<int>(K) : static_cast<int>(In.size() - 1 - K);
        while (Chain.size() >= 2 && Cross(In[Chain[Chain.size() - 2]], In[Chain.back()], In[I]) < -HullTolerance) Chain.pop_back();
        Chain.push_back(I);
      }
      for (int I : Chain) OnHull[I] = 1;
    }
    for (std::size_t I = 0; I < In.size(); ++I)
      if (OnHull[I]) Candidates.push_back(In[I]);
  }

  // Whether P (relative to the query point) lies inside the region by Margin.
  bool InsideRegion(TPoint P, long double Margin) const {
    if (!(Length(P.X, P.Y) < MaxTravel - Margin)) return false;
    for (const TCandidate& C : Candidates) {
      const long double D = Length(P.X - C.X, P.Y - C.Y);
      if (C.In ? !(D < R - Margin) : !(D > R + Margin)) return false;
    }
    return true;
  }

  long double Key(const TCandidate& C) const { return std::fabs(C.Distance - R); }

  // The object at Index relative to the query point, in extended precision.
  TCandidate Candidate(int Index, bool In) const {
    TCandidate C;
    C.Object = Index;
    C.X = static_cast<long double>(State.Objects[Index].X) - State.QueryX;
    C.Y = static_cast<long double>(State.Objects[Index].Y) - State.QueryY;
    C.Distance = Length(C.X, C.Y);
    C.In = In;
    return C;
  }

  // Moves the objects outside the answer with a rough key below Bound to the
  // candidates, kept in object order.
  void TakePending(double Bound) {
    std::size_t Kept = 0;
    const std::size_t Before = Candidates.size();
    for (std::size_t K = 0; K < PendingObjects.size(); ++K) {
      if (PendingKeys[K] < Bound) {
        Candidates.push_back(Candidate(PendingObjects[K], false));
        continue;
      }
      PendingObjects[Kept] = PendingObjects[K];
      PendingKeys[Kept++] = PendingKeys[K];
    }
    PendingObjects.resize(Kept);
    PendingKeys.resize(Kept);
    if (Candidates.size() == Before) return;
    std::inplace_merge(Candidates.begin(), Candidates.begin() + static_cast<long>(Before), Candidates.end(),
                       [](const TCandidate& A, const TCandidate& B) { return A.Object < B.Object; });
    Keys.clear();
    for (const TCandidate& C : Candidates) Keys.push_back(static_cast<double>(Key(C)));
  }

  bool FindInnerPoint() {
    TakePending(static_cast<double>(QueryMargin) + RoughKeyError);
    bool AtQuery = true;
    for (const TCandidate& C : Candidates)
      if (C.In ? !(C.Distance < R - QueryMargin) : !(C.Distance > R + QueryMargin)) AtQuery = false;
    if (AtQuery) return true;
    TakePending(MaxTravel * 2);
    // Directions to try: evenly round, then along and just off the tangents of
    // the circles through the query point, where a cusp between two circles
    // that touch there opens.
    std::vector<std::pair<long double, long double>> Directions;
    for (int K = 0; K < 32; ++K) {
      const long double Angle = 0.1L + K * TwoPi / 32;
      Directions.push_back({ProcessorCos(Angle), ProcessorSin(Angle)});
    }
    for (const TCandidate& C : Candidates) {
      if (!(Key(C) <= QueryMargin) || !(C.Distance > 0)) continue;
      for (long double Sign : {1.0L, -1.0L})
        for (long double Off : {0.0L, 1e-3L, -1e-3L, 3e-2L, -3e-2L}) {
          const long double Tx = -Sign * C.Y / C.Distance, Ty = Sign * C.X / C.Distance;
          Directions.push_back({Tx * ProcessorCos(Off) - Ty * ProcessorSin(Off), Tx * ProcessorSin(Off) + Ty * ProcessorCos(Off)});
        }
    }
    for (long double Step : {1e-10L, 1e-8L, 1e-6L, 1e-4L})
      for (const auto& [Dx, Dy] : Directions) {
        const TPoint P{Step * Dx, Step * Dy};
        if (InsideRegion(P, QueryMargin * 1e-2L)) {
          Inner = P;
          return true;
        }
      }
    return false;
  }

  // The crossing point of circles A and B left (or right) of the line from
  // A's centre to B's, relative to the query point: constructed, so rounded.
  TPoint CrossingPoint(int A, int B, bool Left) const {
    const TRingCircle& P = Circles[A];
    const TRingCircle& Q = Circles[B];
    // The centre line from the doubles themselves: relative to the query
    // point, centres closer than its rounding would merge.
    const long double Vx = static_cast<long double>(Kernel[B].X) - Kernel[A].X, Vy = static_cast<long double>(Kernel[B].Y) - Kernel[A].Y;
    const long double D = Length(Vx, Vy);
    const long double Ux = Vx / D, Uy = Vy / D;
    // Along the centre line from A: Along = (D^2 + Ra^2 - Rb^2) / 2D, half chord sqrt(Ra^2 - Along^2).
    const long double Along = (D + (P.R - Q.R) * (P.R + Q.R) / D) / 2;
    const long double Half = std::sqrt(std::max(0.0L, (P.R - Along) * (P.R + Along)));
    const long double Mx = P.X + Along * Ux, My = P.Y + Along * Uy;
    return Left ? TPoint{Mx - Half * Uy, My + Half * Ux} : TPoint{Mx + Half * Uy, My - Half * Ux};
  }

  TPoint OnCircle(const TRingCircle& C, long double Angle) const {
    return {C.X + C.R * ProcessorCos(Angle), C.Y + C.R * ProcessorSin(Angle)};
  }

  // The node of a crossing point, the same for both circles through it: the
  // point left of the line from the lower index's centre to the higher's.
  int VertexNode(int C, int B, bool Left) {
    const bool LeftOfLower = C < B ? Left : !Left;
    const std::uint64_t Key = (static_cast<std::uint64_t>(std::min(C, B)) << 32 | static_cast<std::uint64_t>(std::max(C, B))) * 2 + LeftOfLower;
    const auto [It, Added] = VertexNodes.try_emplace(Key, 0);
    if (Added) It->second = Nodes.Add();
    return It->second;
  }

  // Cuts circle C to the pieces on the region's boundary. Every other circle
  // B asks the points of C to lie on the region's side of B: always, never
  // (C is dropped), or on one arc between their two crossings (inside B from
  // the right crossing, counter-clockwise, to the left one). The pieces left
  // are the whole circle cut down by each ask in turn, so a circle deep in a
  // crowd is dropped after its first few neighbours and only circles on the
  // boundary meet all of theirs. Every comparison of points along C is the
  // kernel's, exact.
  void CutCircle(int C) {
    const TCircle& Own = Kernel[C];
    struct TEnd {
      int Other;  // the circle whose crossing with C it is
      bool Left;
      int Key;    // into Keys
    };
    struct TPiece {
      TEnd Start, End;  // counter-clockwise from Start to End
    };
    // The keys of the crossings met so far, by circle: [2 K] left, [2 K + 1] right.
    std::vector<TCrossingKey> Keys;
    auto Order = [&](TEnd P, TEnd Q) { return KeyOrder(Keys[P.Key], Keys[Q.Key]); };
    // Whether X lies on the closed arc from S counter-clockwise to E.
    auto OnArc = [&](TEnd X, TEnd S, TEnd E) {
      return Order(S, E) <= 0 ? Order(S, X) <= 0 && Order(X, E) <= 0 : Order(S, X) <= 0 || Order(X, E) <= 0;
    };
    // Whether P comes no later than Q going counter-clockwise from X (neither is X).
    auto NoLater = [&](TEnd X, TEnd P, TEnd Q) {
      const bool PWraps = Order(P, X) < 0, QWraps = Order(Q, X) < 0;
      return PWraps != QWraps ? QWraps : Order(P, Q) <= 0;
    };
    bool Whole = true;
    std::vector<TPiece> Pieces, Cut;
    std::vector<int> Crossed;  // the circles crossing C, for the points several cross at
    bool Dropped = false;
    int InMet = C > 0 && Circles[C].Inside ? 1 : 0;
    auto Ask = [&](int B, TCircleRelation Relation) {
      const bool WantInside = Circles[B].Inside;
      InMet += B > 0 && WantInside;
      switch (Relation) {
        case TCircleRelation::Crossing: {
          Crossed.push_back(B);
          const TEnd Leave{B, true, static_cast<int>(Keys.size())}, Enter{B, false, static_cast<int>(Keys.size()) + 1};
          Keys.push_back(CrossingKey({Own, Kernel[B], true}));
          Keys.push_back(CrossingKey({Own, Kernel[B], false}));
          const TEnd From = WantInside ? Enter : Leave, To = WantInside ? Leave : Enter;
          if (Whole) {
            Pieces = {{From, To}};
            Whole = false;
            return;
          }
          Cut.clear();
          for (const TPiece& P : Pieces) {
            if (OnArc(From, P.Start, P.End) && Order(From, P.End) != 0)
              Cut.push_back({From, NoLater(From, P.End, To) ? P.End : To});
            if (OnArc(P.Start, From, To) && Order(P.Start, To) != 0 && Order(P.Start, From) != 0)
              Cut.push_back({P.Start, NoLater(P.Start, P.End, To) ? P.End : To});
          }
          Pieces.swap(Cut);
          if (Pieces.empty()) Dropped = true;
          return;
        }
        case TCircleRelation::Disjoint:
        case TCircleRelation::ExternallyTangent:
          if (WantInside) Dropped = true;  // C lies outside B
          return;
        case TCircleRelation::Nested:
        case TCircleRelation::InternallyTangent:
          // The smaller circle lies inside the larger (their radii differ).
          if (WantInside != (Own.R < Kernel[B].R)) Dropped = true;
          return;
        case TCircleRelation::Coincident:
          return;  // folded into one
      }
    };
    if (C == 0) {
      for (int A = 1; A < static_cast<int>(Circles.size()) && !Dropped; ++A)
        if (Active[A]) Ask(A, ClipRelation[A]);
    } else {
      Ask(0, ClipRelation[C]);
      bool Meets = false;
      // The nearest neighbours first: they lie all round a circle in a crowd
      // and each takes about half of it, so such a circle is dropped at once.
      Near.clear();
      Grid.Near(Circles[C].X, Circles[C].Y, 2 * R, [&](int B) {
        if (B != C && Active[B]) Near.push_back(B);
      });
      std::partition(Near.begin(), Near.end(), [&](int B) {
        return Length(Circles[B].X - Circles[C].X, Circles[B].Y - Circles[C].Y) < R / 2;
      });
      for (int B : Near) {
        if (Dropped) break;
        const TCircleRelation Relation = Relate(Own, Kernel[B]);
        if (Relation == TCircleRelation::Disjoint) continue;
        Meets = true;
        Ask(B, Relation);
      }
      if (Dropped) return;
      // Every disc of the answer C does not meet lies apart from it.
      if (InMet < static_cast<int>(InCircles.size())) return;
      // A disc outside the answer that meets no other is a hole by itself.
      if (!Meets && InCircles.empty() && !Circles[C].Inside && ClipRelation[C] == TCircleRelation::Nested &&
          Circles[C].R < Circles[0].R) {
        Lone[C] = 1;
        return;
      }
    }
    if (Dropped) return;
    const TRingCircle& Circle = Circles[C];
    if (Whole) {
      TArc Arc;
      Arc.Circle = C;
      Arc.StartAngle = 0;
      Arc.Sweep = TwoPi;
      Arc.StartNode = Arc.EndNode = Nodes.Add();
      Arc.Start = Arc.End = OnCircle(Circle, 0);
      Arc.Sample = OnCircle(Circle, WholeCircleSampleStart);
      Keep(Arc);
      return;
    }
    // The node of a piece's end, joined with every crossing of C at the same point.
    auto Node = [&](TEnd E) {
      const int Id = VertexNode(C, E.Other, E.Left);
      for (std::size_t K = 0; K < Crossed.size(); ++K)
        for (bool Left : {true, false}) {
          const TEnd Other{Crossed[K], Left, static_cast<int>(2 * K) + (Left ? 0 : 1)};
          if (Other.Key != E.Key && Order(E, Other) == 0) Nodes.Join(Id, VertexNode(C, Other.Other, Left));
        }
      return Id;
    };
    auto AngleOf = [&](const TPoint& P) {
      const long double Angle = ProcessorAtan2(P.Y - Circle.Y, P.X - Circle.X);
      return Angle < 0 ? Angle + TwoPi : Angle;
    };
    for (const TPiece& P : Pieces) {
      TArc Arc;
      Arc.Circle = C;
      Arc.StartNode = Node(P.Start);
      Arc.EndNode = Node(P.End);
      Arc.Start = CrossingPoint(C, P.Start.Other, P.Start.Left);
      Arc.End = CrossingPoint(C, P.End.Other, P.End.Left);
      // The angles are rounded, the order exact: the sweep follows the order
      // (rounding moves an angle by far less than pi).
      long double From = AngleOf(Arc.Start), To = AngleOf(Arc.End);
      if (Order(P.Start, P.End) < 0) {
        if (From - To > PiExtended) From -= TwoPi;
        To = std::max(To, From);
      } else if (To > From) {
        To = From;  // a piece all but the whole circle, its ends within rounding
      }
      Arc.StartAngle = NormalAngle(From);
      Arc.Sweep = Order(P.Start, P.End) < 0 ? To - From : To + TwoPi - From;
      Arc.Sample = OnCircle(Circle, From + Arc.Sweep / 2);
      Keep(Arc);
    }
  }

  // Keeps a counter-clockwise arc, oriented with the region on its left.
  void Keep(TArc Arc) {
    if (!Circles[Arc.Circle].Inside) {
      std::swap(Arc.StartNode, Arc.EndNode);
      std::swap(Arc.Start, Arc.End);
      Arc.StartAngle = NormalAngle(Arc.StartAngle + Arc.Sweep);
      Arc.Sweep = -Arc.Sweep;
    }
    Arcs.push_back(Arc);
  }

  // The area term of an arc: the chord's shoelace term plus the circular
  // segment between chord and arc, signed by the direction of travel.
  long double AreaTerm(const TArc& Arc) const {
    const TRingCircle& Circle = Circles[Arc.Circle];
    const long double S = Circle.R;
    const long double Sweep = std::fabs(Arc.Sweep);
    // sin(Sweep) is the cross product of the end points' radii over S^2.
    const long double ScaledSine =
        ((Arc.Start.X - Circle.X) * (Arc.End.Y - Circle.Y) - (Arc.Start.Y - Circle.Y) * (Arc.End.X - Circle.X)) * (Arc.Sweep > 0 ? 1 : -1);
    const long double Segment = (S * S * Sweep - ScaledSine) / 2;
    const long double Chord = (Arc.Start.X * Arc.End.Y - Arc.End.X * Arc.Start.Y) / 2;
    return Chord + (Arc.Sweep > 0 ? Segment : -Segment);
  }

  // The winding number of a group around P.
  int Winding(const TGroup& Group, TPoint P) const {
    long double Turn = 0;
    for (int A = Group.FirstArc; A >= 0; A = NextArc[A]) {
      const TArc& Arc = Arcs[A];
      const TRingCircle& Circle = Circles[Arc.Circle];
      if (Arc.StartNode == Arc.EndNode) {  // a whole circle
        if (Length(P.X - Circle.X, P.Y - Circle.Y) < Circle.R) Turn += Arc.Sweep > 0 ? TwoPi : -TwoPi;
        continue;
      }
      const long double Ax = Arc.Start.X - P.X, Ay = Arc.Start.Y - P.Y;
      const long double Bx = Arc.End.X - P.X, By = Arc.End.Y - P.Y;
      const long double Cross = Ax * By - Ay * Bx, Dot = Ax * Bx + Ay * By;
      const bool Ccw = Arc.Sweep > 0;
      // A point on the chord's line counts as on the arc's side of it, for the
      // chord's angle and the segment alike.
      const bool ArcSide = Ccw ? Cross <= 0 : Cross >= 0;
      const long double Angle = ProcessorAtan2(std::fabs(Cross), Dot);
      Turn += (Ccw == ArcSide) ? -Angle : Angle;
      if (ArcSide && Length(P.X - Circle.X, P.Y - Circle.Y) < Circle.R) Turn += Ccw ? TwoPi : -TwoPi;
    }
    return static_cast<int>(std::lround(static_cast<double>(Turn / TwoPi)));
  }

  // A group's arcs cut into pieces on which y is monotone, in horizontal
  // strips: whether a point lies inside is the parity of the pieces that a ray
  // from it to the right crosses, each counted on [lower y, upper y) with the
  // end points' y taken from the shared crossing points, so a ray through a
  // vertex counts it once.
  class TStrips {
   public:
    struct TPiece {
      long double Low, High;  // y range
      long double X, Y, R;    // the circle
      bool Right;             // the half of the circle right of its centre
    };
    void Add(const TPiece& Piece) { Pieces.push_back(Piece); }
    void Index() {
      if (Pieces.empty()) return;
      Bottom = Pieces[0].Low;
      long double Top = Pieces[0].High;
      for (const TPiece& P : Pieces) {
        Bottom = std::min(Bottom, P.Low);
        Top = std::max(Top, P.High);
      }
      Count = std::max<int>(1, std::min<int>(1024, static_cast<int>(Pieces.size())));
      Height = (Top - Bottom) / Count;
      if (!(Height > 0)) Height = 1;
      Start.assign(Count + 1, 0);
      for (const TPiece& P : Pieces)
        for (int K = StripOf(P.Low); K <= StripOf(P.High); ++K) ++Start[K + 1];
      std::partial_sum(Start.begin(), Start.end(), Start.begin());
      Items.resize(Start[Count]);
      std::vector<int> Fill(Start.begin(), Start.end() - 1);
      for (int I = 0; I < static_cast<int>(Pieces.size()); ++I)
        for (int K = StripOf(Pieces[I].Low); K <= StripOf(Pieces[I].High); ++K) Items[Fill[K]++] = I;
    }
    bool Contains(TPoint P) const {
      if (Pieces.empty()) return false;
      bool Odd = false;
      const int K = StripOf(P.Y);
      for (int I = Start[K]; I < Start[K + 1]; ++I) {
        const TPiece& Piece = Pieces[Items[I]];
        if (!(Piece.Low <= P.Y && P.Y < Piece.High)) continue;
        const long double Dy = P.Y - Piece.Y;
        const long double Half = std::sqrt(std::max(0.0L, (Piece.R - Dy) * (Piece.R + Dy)));
        if ((Piece.Right ? Piece.X + Half : Piece.X - Half) > P.X) Odd = !Odd;
      }
      return Odd;
    }

   private:
    int StripOf(long double Y) const {
      const long double K = std::floor((Y - Bottom) / Height);
      return K < 0 ? 0 : K >= Count ? Count - 1 : static_cast<int>(K);
    }
    std::vector<TPiece> Pieces;
    long double Bottom = 0, Height = 1;
    int Count = 1;
    std::vector<int> Start, Items;
  };

  TStrips Strips(const TGroup& Group) const {
    TStrips Result;
    for (int A = Group.FirstArc; A >= 0; A = NextArc[A]) {
      const TArc& Arc = Arcs[A];
      const TRingCircle& Circle = Circles[Arc.Circle];
      // Counter-clockwise from From to To, whichever way the loop runs.
      const bool Ccw = Arc.Sweep > 0;
      const long double From = Ccw ? Arc.StartAngle : NormalAngle(Arc.StartAngle + Arc.Sweep);
      const long double Sweep = std::fabs(Arc.Sweep);
      const TPoint First = Ccw ? Arc.Start : Arc.End, Last = Ccw ? Arc.End : Arc.Start;
      // Cut at the top (pi/2) and the bottom (3 pi/2) of the circle.
      long double Angle = From;
      long double Y = First.Y;
      const long double End = From + Sweep;
      while (true) {
        long double Cut = PiExtended / 2 + PiExtended * (std::floor((Angle - PiExtended / 2) / PiExtended) + 1);
        if (Cut - Angle < 1e-15L) Cut += PiExtended;
        const bool Final = !(Cut < End - 1e-15L);
        const long double To = Final ? End : Cut;
        const long double NextY = Final ? Last.Y : Circle.Y + (ProcessorSin(Cut) > 0 ? Circle.R : -Circle.R);
        Result.Add({std::min(Y, NextY), std::max(Y, NextY), Circle.X, Circle.Y, Circle.R, ProcessorCos((Angle + To) / 2) > 0});
        if (Final) break;
        Angle = Cut;
        Y = NextY;
      }
    }
    Result.Index();
    return Result;
  }

  static bool InBox(const TGroup& Group, TPoint P) {
    return P.X >= Group.MinX && P.X <= Group.MaxX && P.Y >= Group.MinY && P.Y <= Group.MaxY;
  }

  // Builds the region within Reach; false when the query point's component
  // reaches the trial clipping circle and Reach must grow.
  bool Round(long double TrialReach, bool Final, TSafeRegion& Region) {
    // The clipping circle's radius as the double the kernel decides with.
    const long double Reach = static_cast<double>(TrialReach);
    Circles.clear();
    Kernel.clear();
    Circles.reserve(Candidates.size() + PendingObjects.size() + 1);
    Circles.push_back({0, 0, Reach, -1, true, 0});
    Kernel.push_back({State.QueryX, State.QueryY, static_cast<double>(Reach)});
    // The keys are rounded: a little more than the reach keeps every circle
    // that can meet the clipping disc; the kernel decides the rest exactly.
    const double Within = static_cast<double>(Reach * (1 + 1e-9L));
    TakePending(Within + RoughKeyError);
    for (std::size_t K = 0; K < Candidates.size(); ++K) {
      if (!(Keys[K] < Within)) continue;
      const TCandidate& C = Candidates[K];
      const TCircle Circle{State.Objects[C.Object].X, State.Objects[C.Object].Y, State.Radius};
      // A circle of the answer that is the clipping circle itself adds nothing.
      if (C.In && Relate(Circle, Kernel[0]) == TCircleRelation::Coincident) continue;
      Circles.push_back({C.X, C.Y, R, C.Object, C.In, C.Distance});
      Kernel.push_back(Circle);
    }
    const int Count = static_cast<int>(Circles.size());
    Grid.Build(Circles, 2 * R);
    // Circles that are one circle (the same centre: the radius is the
    // objects'): the lowest index carries it. One disc of the answer and one
    // outside it on the same circle leave nothing.
    Same.Reset(Count);
    std::unordered_map<std::pair<double, double>, int, TCentreHash> ByCentre;
    for (int C = 1; C < Count; ++C) {
      const auto [It, Added] = ByCentre.try_emplace({Kernel[C].X, Kernel[C].Y}, C);
      if (Added) continue;
      if (Circles[It->second].Inside != Circles[C].Inside) return true;
      Same.Join(It->second, C);
    }
    Active.assign(Count, 0);
    InCircles.clear();
    for (int C = 0; C < Count; ++C) {
      Active[C] = Same.Find(C) == C;
      if (Active[C] && C > 0 && Circles[C].Inside) InCircles.push_back(C);
    }
    ClipRelation.assign(Count, TCircleRelation::Disjoint);
    for (int A = 1; A < Count; ++A)
      if (Active[A]) ClipRelation[A] = Relate(Kernel[0], Kernel[A]);
    Lone.assign(Count, 0);  // set by CutCircle: discs outside the answer that meet no other
    Nodes.Reset(0);
    VertexNodes.clear();
    Arcs.clear();
    for (int C = 0; C < Count; ++C)
      if (Active[C]) CutCircle(C);

    // Groups of arcs joined at their end points.
    TUnionFind Joined = Nodes;
    for (const TArc& Arc : Arcs) Joined.Join(Arc.StartNode, Arc.EndNode);
    std::vector<int> GroupOfNode(Arcs.size() + 1, -1);
    std::vector<TGroup> Groups;
    NextArc.assign(Arcs.size(), -1);
    for (int A = 0; A < static_cast<int>(Arcs.size()); ++A) {
      const int Root = Joined.Find(Arcs[A].StartNode);
      if (Root >= static_cast<int>(GroupOfNode.size())) GroupOfNode.resize(Root + 1, -1);
      if (GroupOfNode[Root] < 0) {
        GroupOfNode[Root] = static_cast<int>(Groups.size());
        Groups.emplace_back();
        const TRingCircle& Circle = Circles[Arcs[A].Circle];
        Groups.back().MinX = Circle.X - Circle.R;
        Groups.back().MaxX = Circle.X + Circle.R;
        Groups.back().MinY = Circle.Y - Circle.R;
        Groups.back().MaxY = Circle.Y + Circle.R;
        Groups.back().Sample = Arcs[A].Sample;
      }
      TGroup& Group = Groups[GroupOfNode[Root]];
      const TRingCircle& Circle = Circles[Arcs[A].Circle];
      NextArc[A] = Group.FirstArc;
      Group.FirstArc = A;
      ++Group.ArcCount;
      Group.Area += AreaTerm(Arcs[A]);
      Group.MinX = std::min(Group.MinX, Circle.X - Circle.R);
      Group.MaxX = std::max(Group.MaxX, Circle.X + Circle.R);
      Group.MinY = std::min(Group.MinY, Circle.Y - Circle.R);
      Group.MaxY = std::max(Group.MaxY, Circle.Y + Circle.R);
      if (Arcs[A].Circle == 0) Group.Clipped = true;
    }

    // The query point's loop: the smallest counter-clockwise loop around it.
    int Outer = -1;
    for (int G = 0; G < static_cast<int>(Groups.size()); ++G)
      if (Groups[G].Area > 0 && InBox(Groups[G], Inner) && Winding(Groups[G], Inner) == 1 &&
          (Outer < 0 || Groups[G].Area < Groups[Outer].Area))
        Outer = G;
    if (Outer < 0) return true;  // nothing encloses it: an empty region
    if (Groups[Outer].Clipped && !Final) return false;
    // Many loops may lie in the outer loop's box: they are tested against it
    // by counting crossings of a ray, through strips of its y-monotone pieces.
    const TStrips Inside = Strips(Groups[Outer]);
    std::vector<int> Islands, Holes;
    for (int G = 0; G < static_cast<int>(Groups.size()); ++G)
      if (G != Outer && Groups[G].Area > 0 && InBox(Groups[Outer], Groups[G].Sample) && Inside.Contains(Groups[G].Sample))
        Islands.push_back(G);
    for (int G = 0; G < static_cast<int>(Groups.size()); ++G) {
      if (Groups[G].Area >= 0 || !InBox(Groups[Outer], Groups[G].Sample) || !Inside.Contains(Groups[G].Sample)) continue;
      bool InIsland = false;
      for (int I : Islands)
        if (InBox(Groups[I], Groups[G].Sample) && Winding(Groups[I], Groups[G].Sample) != 0) {
          InIsland = true;
          break;
        }
      if (!InIsland) Holes.push_back(G);
    }
    std::vector<int> LoneHoles;
    for (int C = 1; C < Count; ++C) {
      if (!Lone[C]) continue;
      const TPoint Sample = LoneSample(C);
      if (!InBox(Groups[Outer], Sample) || !Inside.Contains(Sample)) continue;
      bool InIsland = false;
      for (int I : Islands)
        if (InBox(Groups[I], Sample) && Winding(Groups[I], Sample) != 0) {
          InIsland = true;
          break;
        }
      if (!InIsland) LoneHoles.push_back(C);
    }
    Emit(Groups, Outer, Holes, LoneHoles, Region);
    return true;
  }

  // A point of a lone circle, off the axes.
  TPoint LoneSample(int C) const {
    static const TPoint Direction{ProcessorCos(WholeCircleSampleStart), ProcessorSin(WholeCircleSampleStart)};
    return {Circles[C].X + R * Direction.X, Circles[C].Y + R * Direction.Y};
  }

  void Emit(const std::vector<TGroup>& Groups, int Outer, const std::vector<int>& Holes, const std::vector<int>& LoneHoles,
            TSafeRegion& Region) {
    std::vector<int> Loops{Outer};
    Loops.insert(Loops.end(), Holes.begin(), Holes.end());
    Region.Loops.reserve(Loops.size() + LoneHoles.size());
    std::vector<char> Guard(Circles.size(), 0);
    long double Area = 0, Perimeter = 0;
    for (int G : Loops) {
      TRegionLoop Loop;
      Loop.SignedArea = static_cast<double>(Groups[G].Area);
      Loop.Hole = G != Outer;
      Area += Groups[G].Area;
      for (int A : Chain(Groups[G])) {
        const TArc& Arc = Arcs[A];
        const TRingCircle& Circle = Circles[Arc.Circle];
        Perimeter += Circle.R * std::fabs(Arc.Sweep);
        Guard[Arc.Circle] = 1;
        TRegionArc Out;
        Out.Object = Circle.Object;
        Out.Centre = Absolute({Circle.X, Circle.Y});
        Out.Radius = static_cast<double>(Circle.R);
        Out.StartAngle = static_cast<double>(Arc.StartAngle);
        Out.Sweep = static_cast<double>(Arc.Sweep);
        Out.Start = Absolute(Arc.Start);
        Out.End = Absolute(Arc.End);
        Loop.Arcs.push_back(Out);
      }
      Region.Loops.push_back(std::move(Loop));
    }
    for (int C : LoneHoles) {
      const TRingCircle& Circle = Circles[C];
      const long double Disc = PiExtended * R * R;
      TRegionLoop Loop;
      Loop.SignedArea = static_cast<double>(-Disc);
      Loop.Hole = true;
      Area -= Disc;
      Perimeter += TwoPi * R;
      Guard[C] = 1;
      TRegionArc Out;
      Out.Object = Circle.Object;
      Out.Centre = Absolute({Circle.X, Circle.Y});
      Out.Radius = static_cast<double>(R);
      Out.Sweep = static_cast<double>(-TwoPi);
      Out.Start = Out.End = Absolute({Circle.X + R, Circle.Y});
      Loop.Arcs.push_back(Out);
      Region.Loops.push_back(std::move(Loop));
    }
    Region.Area = static_cast<double>(Area);
    Region.Perimeter = static_cast<double>(Perimeter);
    Region.Holes = static_cast<int>(Holes.size() + LoneHoles.size());
    for (int C = 1; C < static_cast<int>(Circles.size()); ++C)
      if (Guard[Same.Find(C)]) Region.Guards.push_back(Circles[C].Object);
    std::sort(Region.Guards.begin(), Region.Guards.end());
  }

  // The arcs of a group in traversal order: each next arc starts where the last ended.
  std::vector<int> Chain(const TGroup& Group) {
    if (Group.ArcCount == 1) return {Group.FirstArc};
    std::vector<std::pair<int, int>> ByStart;
    for (int A = Group.FirstArc; A >= 0; A = NextArc[A]) ByStart.push_back({Nodes.Find(Arcs[A].StartNode), A});
    std::sort(ByStart.begin(), ByStart.end());
    std::vector<char> Used(ByStart.size(), 0);
    std::vector<int> Order;
    std::size_t NextFree = 0;
    int Current = -1;
    while (Order.size() < ByStart.size()) {
      int Pick = -1;
      if (Current >= 0) {
        const int Node = Nodes.Find(Arcs[Current].EndNode);
        auto It = std::lower_bound(ByStart.begin(), ByStart.end(), std::make_pair(Node, -1));
        for (; It != ByStart.end() && It->first == Node; ++It)
          if (!Used[It - ByStart.begin()]) {
            Pick = static_cast<int>(It - ByStart.begin());
            break;
          }
      }
      if (Pick < 0) {
        while (Used[NextFree]) ++NextFree;
        Pick = static_cast<int>(NextFree);
      }
      Used[Pick] = 1;
      Current = ByStart[Pick].second;
      Order.push_back(Current);
    }
    return Order;
  }

  TDataPoint Absolute(TPoint P) const {
    return {static_cast<double>(P.X + State.QueryX), static_cast<double>(P.Y + State.QueryY)};
  }

  const TTrialState& State;
  const long double R;
  std::vector<TCandidate> Candidates;  // in object order: the hull's corners, and those taken from pending
  std::vector<double> Keys;            // Key of each candidate, rounded
  std::vector<int> PendingObjects;     // objects outside the answer not yet needed
  std::vector<double> PendingKeys;     // their keys in doubles
  std::size_t OutsideCount = 0;
  long double ReachOfAnswer = MaxTravel;  // the answer's discs lie within it
  double ClearanceValue = 0;
  TPoint Inner;

  // The current round.
  std::vector<TRingCircle> Circles;  // 0: the clipping circle
  std::vector<char> Active;      // carries its circle (not folded into a lower index)
  std::vector<char> Lone;        // a hole by itself, outside the arrangement
  std::vector<int> InCircles;    // active circles of objects in the answer
  std::vector<TCircle> Kernel;   // the circles as the kernel decides on them: absolute, in doubles
  std::vector<int> Near;         // the neighbours of the circle being cut, the nearest first
  std::vector<TCircleRelation> ClipRelation;                    // of each circle to the clipping circle
  std::unordered_map<std::uint64_t, int> VertexNodes;           // crossing points by their two circles
  TUnionFind Same;               // circles that are one circle
  TGrid Grid;
  TUnionFind Nodes;              // vertices: crossing points (merged when one), then whole circles' end points
  std::vector<TArc> Arcs;
  std::vector<int> NextArc;      // the next arc of the same group, -1 at its end
};

}  // namespace

TSafeRegion ComputeSafeRegion(const TTrialState& State) { return TRegionBuilder(State).Build(); }

double StarArea(const TTrialState& State) {
  long double Twice = 0;
  auto Tip = [&](int Direction) {
    const auto [Cos, Sin] = DirectionBearings()[Direction];
    const long double S = State.SafeDist[Direction];
    return TPoint{S * Cos, S * Sin};
  };
  for (int Direction = 0; Direction < DirectionCountValue; ++Direction) {
    const TPoint A = Tip(Direction), B = Tip((Direction + 1) % DirectionCountValue);
    Twice += A.X * B.Y - B.X * A.Y;
  }
  return static_cast<double>(Twice / 2);
}

std::vector<std::vector<TDataPoint>> RegionPolylines(const TSafeRegion& Region, double MaxStep) {
  std::vector<std::vector<TDataPoint>> Lines;
  for (const TRegionLoop& Loop : Region.Loops) {
    const TDataPoint* Previous = nullptr;
    for (const TRegionArc& Arc : Loop.Arcs) {
      if (!Previous || std::hypot(Previous->X - Arc.Start.X, Previous->Y - Arc.Start.Y) > 1e-9) Lines.push_back({Arc.Start});
      const int Steps = std::max(2, static_cast<int>(std::ceil(std::fabs(Arc.Sweep) * Arc.Radius / MaxStep)));
      for (int K = 1; K < Steps; ++K) {
        const long double Angle = Arc.StartAngle + static_cast<long double>(Arc.Sweep) * K / Steps;
        Lines.back().push_back({static_cast<double>(Arc.Centre.X + Arc.Radius * ProcessorCos(Angle)),
                                static_cast<double>(Arc.Centre.Y + Arc.Radius * ProcessorSin(Angle))});
      }
      Lines.back().push_back(Arc.End);
      Previous = &Arc.End;
    }
  }
  return Lines;
}

}  // namespace talvenor
