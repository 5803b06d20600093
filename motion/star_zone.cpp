#include "motion/star_zone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "motion/exact_sign.h"
#include "trial/answer.h"
#include "trial/bearings.h"
#include "trial/extended_math.h"
#include "trial/star_polygon.h"

namespace talvenor {
namespace {

constexpr int CornerCount = DirectionCountValue + 1;
constexpr long double SectorsPerRadian = DirectionCountValue / (2 * PiExtended);
// A path that meets an edge this close beyond one of its ends is examined
// there too: the crossings only split the path into pieces whose inside is
// then decided exactly at their middles, so a spare split costs nothing.
constexpr long double EdgeSlack = 1e-9L;

int NextCorner(int Corner) { return Corner == CornerCount - 1 ? 0 : Corner + 1; }
int PreviousCorner(int Corner) { return Corner == 0 ? CornerCount - 1 : Corner - 1; }

long double Cross(long double Ax, long double Ay, long double Bx, long double By) { return Ax * By - Ay * Bx; }

// Which side of the ray of bearing (Cos, Sin) from (Ox, Oy) the point (Qx, Qy)
// lies on: positive counter-clockwise of it.
const auto RaySide = [](auto Cos, auto Sin, auto Ox, auto Oy, auto Qx, auto Qy) {
  using T = decltype(Cos);
  return T(Cos * (Qy - Oy) - Sin * (Qx - Ox));
};

// The orientation of the corners K and N (centre plus reach times bearing) and
// the point Q: positive when Q lies on the centre's side of the edge K to N.
const auto EdgeSide = [](auto Cx, auto Cy, auto Rk, auto Ck, auto Sk, auto Rn, auto Cn, auto Sn, auto Qx, auto Qy) {
  using T = decltype(Cx);
  const T Kx = Cx + Rk * Ck, Ky = Cy + Rk * Sk;
  const T Nx = Cx + Rn * Cn, Ny = Cy + Rn * Sn;
  return T((Nx - Kx) * (Qy - Ky) - (Ny - Ky) * (Qx - Kx));
};

}  // namespace

TStarZone::TStarZone(double CentreX, double CentreY, const std::array<double, SafeDistEntries>& SafeDist)
    : CentreX(CentreX), CentreY(CentreY) {
  for (int Direction = 0; Direction < CornerCount; ++Direction) {
    const TStarOffset Corner = StarCornerOffset(SafeDist, Direction);
    Reach[Direction] = SafeDist[Direction];
    Tips[Direction] = {CentreX + Corner.X, CentreY + Corner.Y};
  }
}

int TStarZone::SectorOf(long double X, long double Y, long double FromX, long double FromY) const {
  long double Angle = ProcessorAtan2(Y - FromY, X - FromX);
  if (Angle < 0) Angle += 2 * PiExtended;
  // In double: converting an extended value to an integer switches the x87 rounding mode, which stalls.
  int Sector = std::clamp(static_cast<int>(static_cast<double>(Angle * SectorsPerRadian)), 0, DirectionCountValue - 1);
  // The estimate is off by a sector at most near a ray; the exact sides settle it.
  const auto Side = [&](int Corner) {
    const TBearing& B = DirectionBearings()[Corner];
    return ExactSign(RaySide, B.Cos, B.Sin, FromX, FromY, X, Y);
  };
  for (int Moves = 0; Moves < CornerCount; ++Moves) {
    if (Side(Sector) < 0)
      Sector = PreviousCorner(Sector);
    else if (Side(NextCorner(Sector)) >= 0)
      Sector = NextCorner(Sector);
    else
      break;
  }
  return Sector;
}

bool TStarZone::InsideSector(int Sector, long double X, long double Y) const {
  const int Next = NextCorner(Sector);
  const TBearing& K = DirectionBearings()[Sector];
  const TBearing& N = DirectionBearings()[Next];
  return ExactSign(EdgeSide, CentreX, CentreY, Reach[Sector], K.Cos, K.Sin, Reach[Next], N.Cos, N.Sin, X, Y) > 0;
}

bool TStarZone::Contains(long double X, long double Y) const {
  if (X == CentreX && Y == CentreY) return true;
  return InsideSector(SectorOf(X, Y, CentreX, CentreY), X, Y);
}

long double TStarZone::ExitTravel(TLegCursor& Legs, long double From) const {
  if (!Legs.HasLeg()) return -1;
  std::vector<long double> Splits;
  for (bool FromCentre = true;; FromCentre = false) {
    const long double Begin = std::max(From, Legs.From().Travel), End = Legs.To().Travel;
    if (!(End < Begin)) {
      const long double Part = ExitPart(Legs.From().Point, Legs.To().Point, FromCentre, Splits);
      if (Part >= 0) return Begin + (End - Begin) * Part;
    }
    if (Legs.IsLast()) return -1;
    Legs.Advance();
  }
}

long double TStarZone::ExitPart(const TDataPoint& From, const TDataPoint& E, bool FromCentre,
                                std::vector<long double>& Splits) const {
  const TPathPoint S = FromCentre ? TPathPoint{CentreX, CentreY} : TPathPoint{From.X, From.Y};
  if (FromCentre && E.X == CentreX && E.Y == CentreY) return -1;  // the leg ends where it starts: at the centre
  const long double Dx = E.X - S.X, Dy = E.Y - S.Y;
  Splits.assign({0, 1});
  for (int Edge = 0; Edge < CornerCount; ++Edge) {
    const int Other = NextCorner(Edge);
    // An edge from the centre meets a path from the centre only there.
    if (FromCentre && (Reach[Edge] == 0 || Reach[Other] == 0)) continue;
    const TPathPoint& A = Tips[Edge];
    const TPathPoint& B = Tips[Other];
    const long double Ex = B.X - A.X, Ey = B.Y - A.Y;
    const long double Denominator = Cross(Dx, Dy, Ex, Ey);
    if (Denominator == 0) continue;
    const long double Ox = A.X - S.X, Oy = A.Y - S.Y;
    const long double Part = Cross(Ox, Oy, Ex, Ey) / Denominator;
    const long double Along = Cross(Ox, Oy, Dx, Dy) / Denominator;
    if (Part > 0 && Part < 1 && Along >= -EdgeSlack && Along <= 1 + EdgeSlack) Splits.push_back(Part);
  }
  std::sort(Splits.begin(), Splits.end());
  for (std::size_t K = 0; K + 1 < Splits.size(); ++K) {
    if (!(Splits[K] < Splits[K + 1])) continue;
    bool Inside;
    if (FromCentre && K == 0) {
      // Just off the centre the path is in the sector of its heading, whose
      // triangle has room there only when both corners lie off the centre.
      const int Sector = SectorOf(E.X, E.Y, CentreX, CentreY);
      Inside = Reach[Sector] > 0 && Reach[NextCorner(Sector)] > 0;
    } else {
      const long double Middle = (Splits[K] + Splits[K + 1]) / 2;
      Inside = Contains(S.X + Dx * Middle, S.Y + Dy * Middle);
    }
    if (!Inside) return Splits[K];
  }
  return -1;
}

}  // namespace talvenor
