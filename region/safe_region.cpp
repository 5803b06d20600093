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
// through a grid of cells at least 2r wide, since two circles of radius r cross
// only within 2r); each piece between consecutive crossings lies wholly on the
// region's boundary or wholly off it, decided at a sample point on the piece.
// Pieces are joined into loops through their shared crossing points; the loop
// of the query point's component is the innermost counter-clockwise loop whose
// winding number around the query point is 1, its holes are the clockwise
// loops inside it that lie inside none of the other counter-clockwise loops
// inside it (those bound islands, separate components in its holes).
//
// Numbers. Positions are doubles within 256 units of the query point, held
// relative to it in extended precision (64-bit significand), so coordinates
// and distances carry errors below 1e-16; crossing points of circles that cross
// at an angle are as good, and those of circles that cross shallowly lose at
// most half their digits. The decisions are made with three tolerances, each far
// above those errors and each far below the next:
//  - TangentTolerance (1e-10): circles whose centre distance lies this close to
//    the sum or difference of the radii are taken as tangent and do not cross;
//    on such a pair, which side of the other circle a point of one lies on is
//    read off the pair (outside when externally tangent, inside the larger
//    when nested), never off the rounded point. Circles whose centres lie this
//    close together with the same radius and the same answer flag are one
//    circle, carried by the lowest object index; all of them are guards.
//  - MergeTolerance (1e-11): crossing points on one circle closer than this
//    are one vertex (three circles through one point). The two crossings of
//    circles that overlap by more than TangentTolerance lie at least
//    2 sqrt(5e-11 r) apart, above MergeTolerance for any radius above 1e-12.
//  - SideTolerance (1e-13): a sample point lies on a side of a circle when its
//    distance from the circle exceeds this; a sample point closer than this
//    to a circle it does not cross (an arc that is a sliver) is tried at other
//    fractions of the arc, and an arc that is unsure everywhere is dropped: it
//    is shorter than MergeTolerance across.
// The query point stands for its component when it lies farther than
// QueryMargin (1e-12) from every circle; otherwise (an object at exactly the
// radius, rounding that puts it a hair outside its own disc, two circles that
// touch at it) a point within 1e-4 of it inside the region stands for it,
// looked for round about and along the tangents of the circles through it.
// Discs that only touch leave their touching point in the region: components
// that meet there are one, as the open discs of the answer make them. Winding numbers are summed over
// chords between the shared crossing points plus whole turns for the circular
// segments that contain the point, with the side of each chord decided by one
// cross product for both, so a point on a chord's line is counted consistently.

#include "region/safe_region.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <numeric>

#include "region/clearance.h"
#include "trial/answer.h"
#include "trial/bearings.h"
#include "trial/extended_math.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

constexpr long double TangentTolerance = 1e-10L;
constexpr long double MergeTolerance = 1e-11L;
constexpr long double SideTolerance = 1e-13L;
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
// Fractions of an arc at which its sample point is tried, the middle first.
constexpr long double SampleFractions[] = {0.5L, 0.25L, 0.75L, 0.125L, 0.875L, 0.375L, 0.625L};
// Whole circles are sampled from this angle on, off the axes that hand-placed
// scenes line up on.
constexpr long double WholeCircleSampleStart = 0.3L;

struct TPoint {
  long double X = 0;
  long double Y = 0;
};

long double Length(long double X, long double Y) { return std::sqrt(X * X + Y * Y); }

// A number in [0, 4) that grows with the angle of (X, Y) as the angle does in
// [0, 2 pi): the order of points around a circle without trigonometry.
long double PseudoAngle(long double X, long double Y) {
  if (Y >= 0) return X >= 0 ? Y / (X + Y) : 1 - X / (Y - X);
  return X < 0 ? 2 - Y / (-X - Y) : 3 + X / (X - Y);
}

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

struct TCircle {
  long double X = 0;
  long double Y = 0;
  long double R = 0;
  int Object = -1;           // -1: the clipping circle
  bool Inside = true;        // the region lies inside it
  long double Distance = 0;  // of the centre from the query point, the clipping circle's centre
  std::vector<std::pair<long double, int>> Events;  // pseudo-angle on this circle, crossing point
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
  void Build(const std::vector<TCircle>& Circles, long double MinCell) {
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
      Directions.push_back({std::cos(Angle), std::sin(Angle)});
    }
    for (const TCandidate& C : Candidates) {
      if (!(Key(C) <= QueryMargin) || !(C.Distance > 0)) continue;
      for (long double Sign : {1.0L, -1.0L})
        for (long double Off : {0.0L, 1e-3L, -1e-3L, 3e-2L, -3e-2L}) {
          const long double Tx = -Sign * C.Y / C.Distance, Ty = Sign * C.X / C.Distance;
          Directions.push_back({Tx * std::cos(Off) - Ty * std::sin(Off), Tx * std::sin(Off) + Ty * std::cos(Off)});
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

  // Which side of circle J the point M of circle C lies on; D is the distance
  // between their centres.
  TSide SideOf(int C, int J, TPoint M, long double D) const {
    const TCircle& A = Circles[C];
    const TCircle& B = Circles[J];
    if (std::fabs(D - (A.R + B.R)) <= TangentTolerance) return TSide::Outside;
    if (std::fabs(D - std::fabs(A.R - B.R)) <= TangentTolerance) return A.R < B.R ? TSide::Inside : TSide::Outside;
    // Squared, against the squared bounds: the same decision without a root.
    const long double Dx = M.X - B.X, Dy = M.Y - B.Y, Distance2 = Dx * Dx + Dy * Dy;
    const long double Low = B.R - SideTolerance, High = B.R + SideTolerance;
    if (Low > 0 && Distance2 < Low * Low) return TSide::Inside;
    if (Distance2 > High * High) return TSide::Outside;
    return TSide::Unsure;
  }

  // Whether the point M of circle C lies on the region's boundary: on the right
  // side of every other circle. A point of an object's circle can lie inside
  // another object's disc only when the two are neighbours (centres within
  // 2r); so every disc of the answer must be a neighbour, and only neighbours
  // and the clipping circle are looked at. The clipping circle's points are
  // checked against every disc of the answer and the discs near them.
  TVerdict Verdict(int C, TPoint M) const {
    bool Unsure = false;
    auto Check = [&](int J, long double D) {
      if (J == C) return true;
      const TSide Side = SideOf(C, J, M, D);
      if (Side == TSide::Unsure) {
        Unsure = true;
        return true;
      }
      return (Side == TSide::Inside) == Circles[J].Inside;
    };
    if (C == 0) {
      for (int J : InCircles)
        if (!Check(J, Circles[J].Distance)) return TVerdict::Drop;
      bool Dropped = false;
      Grid.Near(M.X, M.Y, R + TangentTolerance, [&](int J) {
        if (!Dropped && Active[J] && !Circles[J].Inside && !Check(J, Circles[J].Distance)) Dropped = true;
      });
      if (Dropped) return TVerdict::Drop;
    } else {
      if (InNeighbours[C] + (Circles[C].Inside ? 1 : 0) < static_cast<int>(InCircles.size())) return TVerdict::Drop;
      if (!Check(0, Circles[C].Distance)) return TVerdict::Drop;
      for (int K = NeighbourStart[C]; K < NeighbourStart[C + 1]; ++K)
        if (!Check(Neighbours[K].first, Neighbours[K].second)) return TVerdict::Drop;
    }
    return Unsure ? TVerdict::Unsure : TVerdict::Keep;
  }

  int AddEvent(int A, int B, TPoint P) {
    const int Id = static_cast<int>(EventPoints.size());
    EventPoints.push_back(P);
    Nodes.Add();
    for (int C : {A, B}) Circles[C].Events.push_back({PseudoAngle(P.X - Circles[C].X, P.Y - Circles[C].Y), Id});
    return Id;
  }

  // The crossings of circles A and B, whose centres lie D apart.
  void Cross(int A, int B, long double D) {
    const TCircle& P = Circles[A];
    const TCircle& Q = Circles[B];
    const long double Ux = (Q.X - P.X) / D, Uy = (Q.Y - P.Y) / D;
    // Along the centre line from A: Along = (D^2 + Ra^2 - Rb^2) / 2D, half chord sqrt(Ra^2 - Along^2).
    const long double Along = (D + (P.R - Q.R) * (P.R + Q.R) / D) / 2;
    const long double Half = std::sqrt(std::max(0.0L, (P.R - Along) * (P.R + Along)));
    const long double Mx = P.X + Along * Ux, My = P.Y + Along * Uy;
    AddEvent(A, B, {Mx - Half * Uy, My + Half * Ux});
    AddEvent(A, B, {Mx + Half * Uy, My - Half * Ux});
  }

  TPoint OnCircle(const TCircle& C, long double Angle) const { return {C.X + C.R * std::cos(Angle), C.Y + C.R * std::sin(Angle)}; }

  // Cuts circle C at its crossings and keeps the pieces on the boundary.
  void CutCircle(int C) {
    TCircle& Circle = Circles[C];
    auto& Events = Circle.Events;
    std::sort(Events.begin(), Events.end());
    auto Apart = [&](int E, int F) {
      return Length(EventPoints[E].X - EventPoints[F].X, EventPoints[E].Y - EventPoints[F].Y) >= MergeTolerance;
    };
    // Clusters of events closer than MergeTolerance: [First, Last] positions in Events, cyclically.
    std::vector<std::pair<int, int>> Clusters;
    for (int K = 0; K < static_cast<int>(Events.size()); ++K) {
      if (!Clusters.empty() && !Apart(Events[K - 1].second, Events[K].second)) {
        Nodes.Join(Events[K - 1].second, Events[K].second);
        Clusters.back().second = K;
      } else {
        Clusters.push_back({K, K});
      }
    }
    if (Clusters.size() > 1 && !Apart(Events.back().second, Events.front().second)) {
      Nodes.Join(Events.back().second, Events.front().second);
      Clusters.front().first = Clusters.back().first;
      Clusters.pop_back();
    }
    if (Clusters.empty()) {
      TArc Arc;
      Arc.Circle = C;
      Arc.StartAngle = 0;
      Arc.Sweep = 2 * PiExtended;
      Arc.StartNode = Arc.EndNode = Nodes.Add();
      Arc.Start = Arc.End = OnCircle(Circle, 0);
      Keep(Arc, true);
      return;
    }
    for (std::size_t K = 0; K < Clusters.size(); ++K) {
      const int From = Events[Clusters[K].second].second;
      const int To = Events[Clusters[(K + 1) % Clusters.size()].first].second;
      TArc Arc;
      Arc.Circle = C;
      Arc.AnglesKnown = false;
      Arc.StartNode = From;
      Arc.EndNode = To;
      Arc.Start = EventPoints[From];
      Arc.End = EventPoints[To];
      Keep(Arc, false);
    }
  }

  // The point at SampleFractions[K] of a counter-clockwise arc. The middle of
  // an arc lies off its chord, to the chord's right, without trigonometry.
  TPoint SamplePoint(TArc& Arc, bool Whole, int K) const {
    const TCircle& Circle = Circles[Arc.Circle];
    if (Whole) {
      static const auto Directions = [] {
        std::array<TPoint, std::size(SampleFractions)> Result;
        for (std::size_t I = 0; I < Result.size(); ++I) {
          const long double Angle = WholeCircleSampleStart + SampleFractions[I] * TwoPi;
          Result[I] = {std::cos(Angle), std::sin(Angle)};
        }
        return Result;
      }();
      return {Circle.X + Circle.R * Directions[K].X, Circle.Y + Circle.R * Directions[K].Y};
    }
    if (K == 0) {
      const long double Dx = Arc.End.X - Arc.Start.X, Dy = Arc.End.Y - Arc.Start.Y;
      const long double Chord = Length(Dx, Dy);
      if (Chord > 1e-3L * Circle.R) return {Circle.X + Circle.R * Dy / Chord, Circle.Y - Circle.R * Dx / Chord};
    }
    FindAngles(Arc);
    return OnCircle(Circle, Arc.StartAngle + SampleFractions[K] * Arc.Sweep);
  }

  // The start angle and sweep of a counter-clockwise arc between two crossings,
  // from its end points.
  void FindAngles(TArc& Arc) const {
    if (Arc.AnglesKnown) return;
    const TCircle& Circle = Circles[Arc.Circle];
    const long double Ax = Arc.Start.X - Circle.X, Ay = Arc.Start.Y - Circle.Y;
    const long double Bx = Arc.End.X - Circle.X, By = Arc.End.Y - Circle.Y;
    Arc.StartAngle = NormalAngle(std::atan2(Ay, Ax));
    Arc.Sweep = std::atan2(Ax * By - Ay * Bx, Ax * Bx + Ay * By);
    if (Arc.Sweep <= 0) Arc.Sweep += TwoPi;
    Arc.AnglesKnown = true;
  }

  // Samples the counter-clockwise arc and keeps it, oriented with the region
  // on its left, when it lies on the boundary.
  void Keep(TArc Arc, bool Whole) {
    const TCircle& Circle = Circles[Arc.Circle];
    TVerdict Result = TVerdict::Unsure;
    for (int K = 0; K < static_cast<int>(std::size(SampleFractions)); ++K) {
      const TPoint M = SamplePoint(Arc, Whole, K);
      Result = Verdict(Arc.Circle, M);
      if (Result != TVerdict::Unsure) {
        Arc.Sample = M;
        break;
      }
    }
    if (Result != TVerdict::Keep) return;
    FindAngles(Arc);
    if (!Circle.Inside) {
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
    const TCircle& Circle = Circles[Arc.Circle];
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
      const TCircle& Circle = Circles[Arc.Circle];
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
      const long double Angle = std::atan2(std::fabs(Cross), Dot);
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
      const TCircle& Circle = Circles[Arc.Circle];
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
        const long double NextY = Final ? Last.Y : Circle.Y + (std::sin(Cut) > 0 ? Circle.R : -Circle.R);
        Result.Add({std::min(Y, NextY), std::max(Y, NextY), Circle.X, Circle.Y, Circle.R, std::cos((Angle + To) / 2) > 0});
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
  bool Round(long double Reach, bool Final, TSafeRegion& Region) {
    Circles.clear();
    Circles.reserve(Candidates.size() + PendingObjects.size() + 1);
    Circles.push_back({0, 0, Reach, -1, true, 0, {}});
    const double Within = static_cast<double>(Reach + TangentTolerance);
    TakePending(Within + RoughKeyError);
    for (std::size_t K = 0; K < Candidates.size(); ++K) {
      if (!(Keys[K] < Within)) continue;
      const TCandidate& C = Candidates[K];
      // A circle of the answer that is the clipping circle itself adds nothing.
      if (C.In && C.Distance <= TangentTolerance && std::fabs(R - Reach) <= TangentTolerance) continue;
      Circles.push_back({C.X, C.Y, R, C.Object, C.In, C.Distance, {}});
    }
    const int Count = static_cast<int>(Circles.size());
    Grid.Build(Circles, 2 * R + 2 * TangentTolerance);
    // Pairs of circles whose centres lie within 2r (and the tolerance).
    Pairs.clear();
    const long double Reach2 = (2 * R + TangentTolerance) * (2 * R + TangentTolerance);
    for (int A = 1; A < Count; ++A)
      Grid.Near(Circles[A].X, Circles[A].Y, 2 * R + TangentTolerance, [&](int B) {
        if (B <= A) return;
        const long double Dx = Circles[A].X - Circles[B].X, Dy = Circles[A].Y - Circles[B].Y;
        const long double D2 = Dx * Dx + Dy * Dy;
        if (D2 <= Reach2) Pairs.push_back({A, B, std::sqrt(D2)});
      });
    // Circles that are one circle: the lowest index carries it.
    Same.Reset(Count);
    for (const TPair& P : Pairs)
      if (P.D <= TangentTolerance && Circles[P.A].Inside == Circles[P.B].Inside) Same.Join(P.A, P.B);
    Active.assign(Count, 0);
    InCircles.clear();
    for (int C = 0; C < Count; ++C) {
      Active[C] = Same.Find(C) == C;
      if (Active[C] && C > 0 && Circles[C].Inside) InCircles.push_back(C);
    }
    NeighbourStart.assign(Count + 1, 0);
    InNeighbours.assign(Count, 0);
    for (const TPair& P : Pairs)
      if (Active[P.A] && Active[P.B]) {
        ++NeighbourStart[P.A + 1];
        ++NeighbourStart[P.B + 1];
        InNeighbours[P.A] += Circles[P.B].Inside;
        InNeighbours[P.B] += Circles[P.A].Inside;
      }
    std::partial_sum(NeighbourStart.begin(), NeighbourStart.end(), NeighbourStart.begin());
    Neighbours.resize(NeighbourStart[Count]);
    std::vector<int> Fill(NeighbourStart.begin(), NeighbourStart.end() - 1);
    for (const TPair& P : Pairs)
      if (Active[P.A] && Active[P.B]) {
        Neighbours[Fill[P.A]++] = {P.B, P.D};
        Neighbours[Fill[P.B]++] = {P.A, P.D};
      }
    // Lone circles: discs outside the answer that meet no other disc and lie
    // inside the clipping circle, each a hole of some component by itself.
    // Most small discs are; they skip the arrangement.
    Lone.assign(Count, 0);
    if (InCircles.empty())
      for (int A = 1; A < Count; ++A)
        Lone[A] = Active[A] && !Circles[A].Inside && NeighbourStart[A + 1] == NeighbourStart[A] &&
                  Circles[A].Distance + R < Reach - TangentTolerance;
    EventPoints.clear();
    Nodes.Reset(0);
    Arcs.clear();
    Arcs.reserve(Count + 4 * Pairs.size());
    for (int A = 1; A < Count; ++A) {
      const long double D = Circles[A].Distance;
      if (Active[A] && D > std::fabs(Reach - R) + TangentTolerance && D < Reach + R - TangentTolerance) Cross(0, A, D);
    }
    for (const TPair& P : Pairs)
      if (Active[P.A] && Active[P.B] && P.D > TangentTolerance && P.D < 2 * R - TangentTolerance) Cross(P.A, P.B, P.D);
    for (int C = 0; C < Count; ++C)
      if (Active[C] && !Lone[C]) CutCircle(C);

    // Groups of arcs joined at their end points.
    TUnionFind Joined = Nodes;
    for (const TArc& Arc : Arcs) Joined.Join(Arc.StartNode, Arc.EndNode);
    std::vector<int> GroupOfNode(EventPoints.size() + Arcs.size() + 1, -1);
    std::vector<TGroup> Groups;
    NextArc.assign(Arcs.size(), -1);
    for (int A = 0; A < static_cast<int>(Arcs.size()); ++A) {
      const int Root = Joined.Find(Arcs[A].StartNode);
      if (Root >= static_cast<int>(GroupOfNode.size())) GroupOfNode.resize(Root + 1, -1);
      if (GroupOfNode[Root] < 0) {
        GroupOfNode[Root] = static_cast<int>(Groups.size());
        Groups.emplace_back();
        const TCircle& Circle = Circles[Arcs[A].Circle];
        Groups.back().MinX = Circle.X - Circle.R;
        Groups.back().MaxX = Circle.X + Circle.R;
        Groups.back().MinY = Circle.Y - Circle.R;
        Groups.back().MaxY = Circle.Y + Circle.R;
        Groups.back().Sample = Arcs[A].Sample;
      }
      TGroup& Group = Groups[GroupOfNode[Root]];
      const TCircle& Circle = Circles[Arcs[A].Circle];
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
    static const TPoint Direction{std::cos(WholeCircleSampleStart), std::sin(WholeCircleSampleStart)};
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
        const TCircle& Circle = Circles[Arc.Circle];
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
      const TCircle& Circle = Circles[C];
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
  std::vector<TCircle> Circles;  // 0: the clipping circle
  std::vector<char> Active;      // carries its circle (not folded into a lower index)
  std::vector<char> Lone;        // a hole by itself, outside the arrangement
  std::vector<int> InCircles;    // active circles of objects in the answer
  struct TPair {
    int A, B;
    long double D;  // between the centres
  };
  std::vector<TPair> Pairs;      // circles whose centres lie within 2r
  std::vector<int> NeighbourStart;                          // per circle, into Neighbours
  std::vector<std::pair<int, long double>> Neighbours;     // active neighbours and their distances
  std::vector<int> InNeighbours;                            // how many of them are in the answer
  TUnionFind Same;               // circles that are one circle
  TGrid Grid;
  std::vector<TPoint> EventPoints;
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
        Lines.back().push_back({static_cast<double>(Arc.Centre.X + Arc.Radius * std::cos(Angle)),
                                static_cast<double>(Arc.Centre.Y + Arc.Radius * std::sin(Angle))});
      }
      Lines.back().push_back(Arc.End);
      Previous = &Arc.End;
    }
  }
  return Lines;
}

}  // namespace talvenor
