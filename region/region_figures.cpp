// Constructed values, rounded (region/region_exactness.md bounds them). The
// points are built in extended relative to the query point, each crossing
// from the centre of the smaller of its two circles along the centre line
// taken from the doubles themselves. An arc's area term is its chord's share
// of the shoelace sum, relative to the query point, plus the circular
// segment between chord and arc, R^2 (theta - sin theta) / 2, with theta
// taken from the chord and the distance of its middle from the centre (not
// from the difference of two angles, which would lose R^2 times their
// rounding on a large circle) and theta - sin theta from its series when
// theta is small.

#include "region/region_figures.h"

#include <algorithm>
#include <cmath>

#include "trial/extended_math.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

constexpr long double TwoPi = 2 * PiExtended;
// The constructed values' stated error per arc, in units of rho (rho + d + R)
// for an arc reaching rho from the query point on a circle of radius R whose
// centre lies d from it (region_exactness.md).
constexpr long double AreaErrorPerArc = 0x1p-52L;
// Below this angle theta - sin theta comes from its series.
constexpr long double SeriesAngle = 0.5L;

struct TPoint {
  long double X = 0, Y = 0;
};

long double Length(long double X, long double Y) { return std::sqrt(X * X + Y * Y); }

class TFigures {
 public:
  TFigures(const TRegionCircles& Circles) : Circles(Circles), Qx(Circles.State().QueryX), Qy(Circles.State().QueryY) {}

  TSafeRegion Build(const TRegionLoops& Loops) {
    TSafeRegion Region;
    // Marked per object, then read in order: ascending without a sort.
    std::vector<char> Guard(static_cast<std::size_t>(Circles.State().UsedObjects()), 0);
    std::vector<char> Seen(static_cast<std::size_t>(Circles.Count()), 0);
    std::vector<int> OnCircle;
    long double Area = 0, Perimeter = 0, Error = 0;
    Region.Loops.reserve(Loops.Loops.size());
    for (std::size_t L = 0; L < Loops.Loops.size(); ++L) {
      TRegionLoop Loop;
      Loop.Hole = L > 0;
      long double Signed = 0;
      auto Add = [&](int Circle, const TTracedArc* Arc) {
        const TArcFigures F = Figures(Circle, Arc);
        Loop.Arcs.push_back(F.Out);
        Signed += F.Area;
        Perimeter += F.Length;
        Error += F.Error;
        if (Circle <= 0 || Seen[Circle]) return;
        Seen[Circle] = 1;
        if (Arc == nullptr && Loops.LoneDiscsUnshared) {
          Guard[Circles[Circle].Object] = 1;  // no other object lies on its circle
          return;
        }
        OnCircle.clear();
        Circles.AddObjectsOn(Circle, OnCircle);
        for (int Object : OnCircle) Guard[Object] = 1;
      };
      const TRegionLoops::TLoop& Of = Loops.Loops[L];
      if (Of.Walked < 0) {
        Loop.Arcs.reserve(1);
        Add(Of.WholeCircle, nullptr);
      } else {
        const std::vector<TTracedArc>& Arcs = Loops.Traced[Of.Walked].Arcs;
        Loop.Arcs.reserve(Arcs.size());
        for (const TTracedArc& Arc : Arcs) Add(Arc.Circle, &Arc);
      }
      Loop.SignedArea = static_cast<double>(Signed);
      Area += Signed;
      Region.Loops.push_back(std::move(Loop));
    }
    Region.Area = static_cast<double>(Area);
    Region.AreaError = static_cast<double>(Error) + 0.5 * std::fabs(Region.Area) * 0x1p-52;
    Region.Perimeter = static_cast<double>(Perimeter);
    Region.Holes = Loops.Holes;
    for (int Object = 0; Object < static_cast<int>(Guard.size()); ++Object)
      if (Guard[Object]) Region.Guards.push_back(Object);
    return Region;
  }

 private:
  struct TArcFigures {
    TRegionArc Out;
    long double Area = 0, Length = 0, Error = 0;
  };

  TPoint Centre(const TCircle& C) const { return {static_cast<long double>(C.X) - Qx, static_cast<long double>(C.Y) - Qy}; }

  // A point on a circle, relative to the query point.
  TPoint Construct(const TCirclePoint& P) const {
    switch (P.Kind) {
      case TCirclePoint::TKind::Crossing: {
        const bool Swap = P.Crossing.A.R > P.Crossing.B.R;
        const TCircle &S = Swap ? P.Crossing.B : P.Crossing.A, &T = Swap ? P.Crossing.A : P.Crossing.B;
        const bool Left = Swap ? !P.Crossing.Left : P.Crossing.Left;  // left of A to B is right of B to A
        const long double Vx = static_cast<long double>(T.X) - S.X, Vy = static_cast<long double>(T.Y) - S.Y;
        const long double D = Length(Vx, Vy), Ux = Vx / D, Uy = Vy / D;
        const long double Rs = S.R, Rt = T.R;
        const long double Along = (D + (Rs - Rt) * (Rs + Rt) / D) / 2;
        const long double Half = std::sqrt(std::max(0.0L, (Rs - Along) * (Rs + Along)));
        const TPoint C = Centre(S);
        const long double Mx = C.X + Along * Ux, My = C.Y + Along * Uy;
        return Left ? TPoint{Mx - Half * Uy, My + Half * Ux} : TPoint{Mx + Half * Uy, My - Half * Ux};
      }
      case TCirclePoint::TKind::Toward: {
        const long double Dx = static_cast<long double>(P.X) - P.Circle.X, Dy = static_cast<long double>(P.Y) - P.Circle.Y;
        const long double D = Length(Dx, Dy);
        const TPoint C = Centre(P.Circle);
        return {C.X + P.Circle.R * Dx / D, C.Y + P.Circle.R * Dy / D};
      }
      case TCirclePoint::TKind::Level: {
        const long double Dy = static_cast<long double>(P.Y) - P.Circle.Y, R = P.Circle.R;
        const TPoint C = Centre(P.Circle);
        return {C.X + P.X * std::sqrt(std::max(0.0L, (R - Dy) * (R + Dy))), static_cast<long double>(P.Y) - Qy};
      }
    }
    return {};
  }

  TDataPoint Absolute(TPoint P) const { return {static_cast<double>(P.X + Qx), static_cast<double>(P.Y + Qy)}; }

  // The half of its circle a point lies in (PointHalf), from its key when
  // the key's bound settles it: the angles [0, pi) are the turns [0, 2).
  static int Half(const TPointKey& Key) {
    if (Key.Turn + Key.ErrorTurn < 2) return 0;
    if (Key.Turn - Key.ErrorTurn > 2) return 1;
    return PointHalf(Key.Point);
  }

  // The angle of a constructed point, kept in the half of the circle where
  // the exact point lies (so it may be 2 pi for a point just below angle 0).
  static long double Angle(TPoint P, TPoint C, const TPointKey& Exact) {
    long double A = ProcessorAtan2(P.Y - C.Y, P.X - C.X);
    if (A < 0) A += TwoPi;
    const bool Lower = Half(Exact) == 1;
    if (Lower && A < PiExtended) return A < PiExtended / 2 ? TwoPi : PiExtended;
    if (!Lower && A >= PiExtended) return A > 3 * PiExtended / 2 ? 0 : PiExtended;
    return A;
  }

  // R^2 (theta - sin theta) / 2.
  static long double Segment(long double R, long double Theta) {
    long double Less;
    if (Theta < SeriesAngle) {
      // theta^3/3! - theta^5/5! + ...: terms fall by theta^2/20 at least.
      // Once a term leaves the sum as it is, every later one does (each is
      // smaller, and rounding is monotonic): stopping there gives the same bits.
      const long double T2 = Theta * Theta;
      long double Term = Theta * T2 / 6;
      Less = 0;
      for (int K = 4; Term != 0 && K < 40; K += 2) {
        if (Less + Term == Less) break;
        Less += Term;
        Term *= -T2 / ((K) * (K + 1));
      }
    } else {
      Less = Theta - ProcessorSin(Theta);
    }
    return R * R * Less / 2;
  }

  // The figures of an arc of circle Index, or of the whole circle when Given is null.
  TArcFigures Figures(int Index, const TTracedArc* Given) const {
    TArcFigures F;
    const TRegionCircle& Circle = Circles[Index];
    const long double R = Circle.Circle.R;
    const bool Ccw = Circle.Inside;
    const TPoint C = Centre(Circle.Circle);
    F.Out.Object = Circle.Object;
    F.Out.Centre = {Circle.Circle.X, Circle.Circle.Y};
    F.Out.Radius = Circle.Circle.R;
    const long double Distance = Length(C.X, C.Y), Reach = std::min<long double>(MaxTravel, Distance + R);
    F.Error = AreaErrorPerArc * Reach * (Reach + Distance + R);
    if (!Given || Given->Whole) {
      F.Out.StartAngle = 0;
      F.Out.Sweep = static_cast<double>(Ccw ? TwoPi : -TwoPi);
      F.Out.Start = F.Out.End = Absolute({C.X + R, C.Y});
      F.Area = (Ccw ? 1 : -1) * PiExtended * R * R;
      F.Length = TwoPi * R;
      return F;
    }
    const TTracedArc& Arc = *Given;
    const TPoint P1 = Construct(Arc.From.Point), P2 = Construct(Arc.To.Point);
    const long double A1 = Angle(P1, C, Arc.From), A2 = Angle(P2, C, Arc.To);
    // The sweep's size from the angles, its wrap from the exact order.
    const int Order = Ccw ? PointKeyOrder(Arc.From, Arc.To) : PointKeyOrder(Arc.To, Arc.From);
    long double Turn = Ccw ? A2 - A1 : A1 - A2;
    if (Order >= 0) Turn += TwoPi;
    Turn = std::clamp<long double>(Turn, 0, TwoPi);
    // The angle again from the chord: exact for a large circle.
    const long double HalfChord = Length(P2.X - P1.X, P2.Y - P1.Y) / 2;
    const long double Middle = Length((P1.X + P2.X) / 2 - C.X, (P1.Y + P2.Y) / 2 - C.Y);
    const long double Minor = 2 * ProcessorAtan2(HalfChord, Middle);
    const long double Theta = Order == 0 ? TwoPi : Turn > PiExtended ? TwoPi - Minor : Minor;
    F.Out.StartAngle = static_cast<double>(A1 < TwoPi ? A1 : 0);
    F.Out.Sweep = static_cast<double>(Ccw ? Theta : -Theta);
    F.Out.Start = Absolute(P1);
    F.Out.End = Absolute(P2);
    const long double Chord = (P1.X * P2.Y - P2.X * P1.Y) / 2;
    const long double Bulge = Segment(R, Theta);
    F.Area = Chord + (Ccw ? Bulge : -Bulge);
    F.Length = R * Theta;
    return F;
  }

  const TRegionCircles& Circles;
  const double Qx, Qy;
};

}  // namespace

TSafeRegion RegionFigures(const TRegionCircles& Circles, const TRegionLoops& Loops) { return TFigures(Circles).Build(Loops); }

}  // namespace talvenor
