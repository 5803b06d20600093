#include "motion/star_zone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "trial/answer.h"
#include "trial/bearings.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

constexpr long double SectorsPerRadian = DirectionCountValue / (2 * PiExtended);
// A path that meets an edge this close beyond one of its ends is examined
// there too: the crossings only split the path into pieces whose inside is
// then decided at their middles, so a spare split costs nothing.
constexpr long double EdgeSlack = 1e-9L;

long double Cross(long double Ax, long double Ay, long double Bx, long double By) { return Ax * By - Ay * Bx; }

}  // namespace

TStarZone::TStarZone(double CentreX, double CentreY, const std::array<double, SafeDistEntries>& SafeDist)
    : CentreX(CentreX), CentreY(CentreY) {
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    const auto [Cos, Sin] = DirectionBearings()[Direction];
    Tips[Direction] = {ProbeCoordinate(Cos, SafeDist[Direction], CentreX), ProbeCoordinate(Sin, SafeDist[Direction], CentreY)};
  }
}

bool TStarZone::Contains(long double X, long double Y) const {
  const long double Vx = X - CentreX, Vy = Y - CentreY;
  if (Vx == 0 && Vy == 0) return true;
  long double Angle = std::atan2(Vy, Vx);
  if (Angle < 0) Angle += 2 * PiExtended;
  // In double: converting an extended value to an integer switches the x87 rounding mode, which stalls.
  const int Sector = std::clamp(static_cast<int>(static_cast<double>(Angle * SectorsPerRadian)), 0, DirectionCountValue - 1);
  const long double Ax = Tips[Sector].X - static_cast<long double>(CentreX);
  const long double Ay = Tips[Sector].Y - static_cast<long double>(CentreY);
  const long double Bx = Tips[Sector + 1].X - static_cast<long double>(CentreX);
  const long double By = Tips[Sector + 1].Y - static_cast<long double>(CentreY);
  // On the centre's side of the edge's line: the centre has Cross(A, B) > 0
  // there, and a sector whose tips both sit at the centre holds nothing.
  return Cross(Vx, Vy, Bx - Ax, By - Ay) < Cross(Ax, Ay, Bx, By);
}

long double TStarZone::ExitTravel(const TPath& Path, long double From) const {
  std::vector<long double> Splits;
  for (int Leg = LegAt(Path, From); Leg < Path.LegCount(); ++Leg) {
    const long double Begin = std::max(From, Path.Travel[Leg]), End = Path.Travel[Leg + 1];
    if (End < Begin) continue;
    const TPathPoint S = PointAt(Path, Begin);
    const TDataPoint& E = Path.Vertices[Leg + 1];
    const long double Dx = E.X - S.X, Dy = E.Y - S.Y;
    Splits.assign({0, 1});
    for (int Edge = 0; Edge <= DirectionCountValue; ++Edge) {
      const TDataPoint& A = Tips[Edge];
      const TDataPoint& B = Tips[Edge == DirectionCountValue ? 0 : Edge + 1];
      const long double Ex = static_cast<long double>(B.X) - A.X, Ey = static_cast<long double>(B.Y) - A.Y;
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
      const long double Middle = (Splits[K] + Splits[K + 1]) / 2;
      if (!Contains(S.X + Dx * Middle, S.Y + Dy * Middle)) return Begin + (End - Begin) * Splits[K];
    }
  }
  return -1;
}

TStarSweeper::TStarSweeper(const TTrialState& State) : Work(std::make_unique<TTrialState>(State)) {}

TStarZone TStarSweeper::ZoneAt(double X, double Y) {
  Work->QueryX = X;
  Work->QueryY = Y;
  ComputeStartSignature(*Work);
  TNoTrail Trail;
  SweepFast(*Work, Trail);
  return TStarZone(X, Y, Work->SafeDist);
}

}  // namespace talvenor
