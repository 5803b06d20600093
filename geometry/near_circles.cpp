// Why the candidates give the clearance to the last bit. Each term
// t(p) = | |p - o| - r | is 1-Lipschitz in p, and so is the clearance C(p), the
// least term capped at the reach. The anchor a keeps every object whose term
// there, as computed, is at most C(a) + 2 Band + S. At a position p within
// Band of a (the distance computed, then inflated past its rounding), an
// object left out has t(p) > C(a) + Band + S - 3e, while the least computed
// term over all objects is at most C(p) + e <= C(a) + Band + e, where e bounds
// the rounding of one extended term (a few units of 2^-64 of the
// coordinates). With S = 1e-12 (1 + r + |x| + |y|) far above 4e, no object
// left out reaches the least term, so the least of the candidates' terms,
// computed by the same ClearanceTerm and capped by the same reach, is the
// grid's value bit for bit (a minimum does not depend on the order).

#include "geometry/near_circles.h"

#include <algorithm>
#include <cmath>

#include "geometry/clearance.h"

namespace talvenor {
namespace {

constexpr long double RelativeSlack = 1e-12L;
// The band is at least this share of a grid cell, and at least the anchor's
// clearance: the client moves about a clearance from contact to contact.
constexpr long double LeastBandPerCell = 0.05L;

}  // namespace

TNearCircles::TNearCircles(const TObjectGrid& Grid) : Grid(Grid) {}

void TNearCircles::Anchor(double X, double Y) {
  const long double R = Grid.Radius();
  const long double Clearance = Grid.ClearanceAt(X, Y);
  AnchorX = X;
  AnchorY = Y;
  Band = std::max(Clearance, LeastBandPerCell * Grid.CellSide());
  const long double Slack = RelativeSlack * (1 + R + std::fabs(static_cast<long double>(X)) + std::fabs(static_cast<long double>(Y)));
  const long double Keep = Clearance + 2 * Band + Slack;
  Candidates.clear();
  Grid.ForEachNear(X - (R + Keep), X + (R + Keep), Y - (R + Keep), Y + (R + Keep), [&](int I) {
    if (ClearanceTerm(X, Y, Grid.Objects()[I], R) <= Keep) Candidates.push_back(I);
  });
  Anchored = true;
}

double TNearCircles::ClearanceAt(double X, double Y) {
  if (!(Grid.Radius() > 0)) return Grid.ClearanceAt(X, Y);
  const long double Dx = static_cast<long double>(X) - AnchorX, Dy = static_cast<long double>(Y) - AnchorY;
  if (!Anchored || !(std::sqrt(Dx * Dx + Dy * Dy) * (1 + RelativeSlack) <= Band)) Anchor(X, Y);
  long double Nearest = Grid.Reach();
  for (int I : Candidates) {
    const long double Term = ClearanceTerm(X, Y, Grid.Objects()[I], Grid.Radius());
    if (Term < Nearest) Nearest = Term;  // as fmin: no term is ever a NaN
  }
  return static_cast<double>(Nearest);
}

}  // namespace talvenor
