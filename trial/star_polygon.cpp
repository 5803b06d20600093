/*
 * Turns safe distances into corners around the query point and sums the triangles between
 * neighbouring corners into an area.
 */
#include "trial/star_polygon.h"

#include "trial/bearings.h"

namespace talvenor {

TStarOffset StarCornerOffset(const std::array<double, SafeDistEntries>& SafeDist, int Direction) {
  const auto [Cos, Sin] = DirectionBearings()[Direction];
  const long double Reach = SafeDist[Direction];
  return {Reach * Cos, Reach * Sin};
}

double StarArea(const TTrialState& State) {
  long double Twice = 0;
  for (int Direction = 0; Direction < DirectionCountValue; ++Direction) {
    const TStarOffset A = StarCornerOffset(State.SafeDist, Direction);
    const TStarOffset B = StarCornerOffset(State.SafeDist, (Direction + 1) % DirectionCountValue);
    // Twice the signed area of the triangle centre, A, B. With every distance 10 and bearings one
    // degree apart, each term is about 1.745, giving an area near 314.1.
    Twice += A.X * B.Y - B.X * A.Y;
  }
  return static_cast<double>(Twice / 2);
}

}  // namespace talvenor
