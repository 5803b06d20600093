// The trail drawn from probes worked out in double against the trail of
// probes computed one by one in extended, on every bearing.

#include "procedure/map_trail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "trial/answer.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

struct TBearing {
  long double Cos, Sin;
};

TBearing BearingOf(int Direction) {
  const double Angle = DirectionAngle(Direction);
  return {ProcessorCos(Angle), ProcessorSin(Angle)};
}

struct TRay {
  int Direction;
  double QueryX, QueryY;
  int Count;
};

void ExpectSameTrail(const std::vector<TRay>& Rays) {
  TCanvas Composed(MapSize, MapSize), Literal(MapSize, MapSize);
  TMapTrail ComposedTrail(Composed, TMapDrawing::Composed), LiteralTrail(Literal, TMapDrawing::Literal);
  for (const TRay& Ray : Rays) {
    const TBearing Bearing = BearingOf(Ray.Direction);
    ComposedTrail.TrailRay(Bearing.Cos, Bearing.Sin, Ray.QueryX, Ray.QueryY, Ray.Count);
    LiteralTrail.TrailRay(Bearing.Cos, Bearing.Sin, Ray.QueryX, Ray.QueryY, Ray.Count);
  }
  ComposedTrail.Finish();
  ASSERT_EQ(Composed.Bitmap(), Literal.Bitmap());
}

// How far 5 p lies from the nearest whole number, for the probe p = ProbeCoordinate(...).
double EdgeDistance(long double Trig, double Travel, double Origin) {
  const long double Scaled = static_cast<long double>(ProbeCoordinate(Trig, Travel, Origin)) * MapScale;
  return static_cast<double>(std::fabs(Scaled - std::nearbyint(Scaled)));
}

TEST(MapTrail, EveryBearingFromAssortedQueryPoints) {
  // Query points on pixel edges (fifths), on whole units, at the inner square's
  // corners and scattered; off the map, where rays enter it; and, beyond the
  // double filter's reach, far away.
  const std::vector<std::pair<double, double>> Queries = {
      {50, 50},           {50.2, 50.2},       {10, 10},          {89.99999999999999, 10},
      {47.983525171875954, 15.645546410232782}, {33.4, 66.6},   {71.19999999999999, 12.8},
      {25.000000000000004, 74.99999999999999},  {-20, 50},      {60, 100.1},
      {150, -40},         {1e6, 3}};
  std::vector<TRay> Rays;
  for (const auto& [X, Y] : Queries)
    for (int Direction = 0; Direction <= 360; ++Direction) Rays.push_back({Direction, X, Y, SampleCount});
  ExpectSameTrail(Rays);
  // Rays cut short anywhere, as the sweep cuts them.
  std::vector<TRay> Short;
  for (int Direction = 0; Direction <= 360; ++Direction) Short.push_back({Direction, 61.7, 38.3, (Direction * 37) % 200});
  ExpectSameTrail(Short);
}

TEST(MapTrail, ProbesOnAPixelEdgeComeOutAsInExtended) {
  // Query points placed so that one probe of a ray lands within rounding of a
  // pixel edge, where the double filter cannot decide and the exact path must.
  std::vector<TRay> Rays;
  int NearEdges = 0;
  for (int Case = 0; Case < 3000; ++Case) {
    const int Direction = (Case * 97) % 361;
    const int Sample = 1 + (Case * 131) % 1400;
    const TBearing Bearing = BearingOf(Direction);
    const double Travel = TravelSamples()[Sample];
    const long double EdgeX = (250 + Case % 200 - 100) / 5.0L, EdgeY = (200 + Case % 150 - 75) / 5.0L;
    double QueryX = static_cast<double>(EdgeX - Bearing.Cos * Travel);
    double QueryY = static_cast<double>(EdgeY - Bearing.Sin * Travel);
    for (int Step = 0; Step < Case % 3; ++Step) QueryX = std::nextafter(QueryX, 0.0), QueryY = std::nextafter(QueryY, 100.0);
    if (EdgeDistance(Bearing.Cos, Travel, QueryX) < 2e-12 || EdgeDistance(Bearing.Sin, Travel, QueryY) < 2e-12) ++NearEdges;
    Rays.push_back({Direction, QueryX, QueryY, Sample + 1});
  }
  ASSERT_GT(NearEdges, 1000) << "the fixture must put probes on pixel edges";
  for (std::size_t First = 0; First < Rays.size(); First += 100)
    ExpectSameTrail({Rays.begin() + First, Rays.begin() + std::min(Rays.size(), First + 100)});
}

}  // namespace
}  // namespace talvenor
