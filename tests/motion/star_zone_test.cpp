#include "motion/star_zone.h"

#include <gtest/gtest.h>

#include <cmath>

#include "motion_fixtures.h"

namespace talvenor {
namespace {

using namespace testing_motion;

// Even-odd rule over the closed ring of the 361 tips, independent of the sectors.
bool InsidePolygon(const TStarZone& Zone, long double X, long double Y) {
  bool Inside = false;
  const int N = DirectionCountValue + 1;
  for (int I = 0, J = N - 1; I < N; J = I++) {
    const long double Xi = Zone.Tips[I].X, Yi = Zone.Tips[I].Y, Xj = Zone.Tips[J].X, Yj = Zone.Tips[J].Y;
    if ((Yi > Y) != (Yj > Y) && X < (Xj - Xi) * (Y - Yi) / (Yj - Yi) + Xi) Inside = !Inside;
  }
  return Inside;
}

long double DistanceToBoundary(const TStarZone& Zone, long double X, long double Y) {
  long double Best = 1e30L;
  const int N = DirectionCountValue + 1;
  for (int I = 0, J = N - 1; I < N; J = I++) {
    const long double Ax = Zone.Tips[J].X, Ay = Zone.Tips[J].Y, Ex = Zone.Tips[I].X - Ax, Ey = Zone.Tips[I].Y - Ay;
    const long double Length2 = Ex * Ex + Ey * Ey;
    const long double T = Length2 > 0 ? std::clamp(((X - Ax) * Ex + (Y - Ay) * Ey) / Length2, 0.0L, 1.0L) : 0.0L;
    Best = std::min(Best, std::hypot(X - (Ax + T * Ex), Y - (Ay + T * Ey)));
  }
  return Best;
}

TEST(StarZone, ContainsWhatThePolygonContains) {
  const std::tuple<std::uint32_t, int, double> Cases[] = {{1, 200, 10}, {2, 50, 3}, {3, 500, 1}, {4, 20, 25}, {5, 0, 10}};
  for (const auto& [Seed, Objects, Radius] : Cases) {
    TSeededTrial Trial = SeededTrial(Seed, Objects, Radius);
    TStarSweeper Sweeper(*Trial.State);
    TRandomSource Points;
    Points.Seed(Seed * 31);
    int Inside = 0, Outside = 0;
    for (int Z = 0; Z < 4; ++Z) {
      const double Cx = static_cast<double>(Points.NextReal() * 100), Cy = static_cast<double>(Points.NextReal() * 100);
      const TStarZone Zone = Sweeper.ZoneAt(Cx, Cy);
      long double Reach = 0;
      for (const TDataPoint& Tip : Zone.Tips) Reach = std::max<long double>(Reach, std::hypot(Tip.X - Cx, Tip.Y - Cy));
      for (int K = 0; K < 400; ++K) {
        const long double X = Cx + (2 * Points.NextReal() - 1) * (Reach + 1);
        const long double Y = Cy + (2 * Points.NextReal() - 1) * (Reach + 1);
        if (DistanceToBoundary(Zone, X, Y) < 1e-9L) continue;
        const bool Expected = InsidePolygon(Zone, X, Y);
        EXPECT_EQ(Zone.Contains(X, Y), Expected) << "seed " << Seed << " zone " << Z << " point " << K;
        (Expected ? Inside : Outside)++;
      }
    }
    EXPECT_GT(Inside, 100) << "seed " << Seed;
    EXPECT_GT(Outside, 100) << "seed " << Seed;
  }
}

// The exit along a path, against stepping along it with the even-odd rule.
TEST(StarZone, ExitIsWhereSteppingFirstLeavesThePolygon) {
  int Exits = 0;
  for (std::uint32_t Seed = 10; Seed < 20; ++Seed) {
    TSeededTrial Trial = SeededTrial(Seed, 100, 6);
    TStarSweeper Sweeper(*Trial.State);
    const TPath Path = MakePath(TPathKind::Walk, Trial.State->QueryX, Trial.State->QueryY, 30, 2, Trial.Random);
    const TStarZone Zone = Sweeper.ZoneAt(Trial.State->QueryX, Trial.State->QueryY);
    const long double Exit = Zone.ExitTravel(Path, 0);
    constexpr long double Step = 1e-3L;
    long double FirstOut = -1;
    for (long double T = Step; T <= Path.Length; T += Step) {
      const TPathPoint P = PointAt(Path, T);
      if (!InsidePolygon(Zone, P.X, P.Y)) {
        FirstOut = T;
        break;
      }
    }
    if (FirstOut < 0) {
      EXPECT_LT(Exit, 0) << "seed " << Seed;
      continue;
    }
    ++Exits;
    EXPECT_GT(Exit, FirstOut - 2 * Step) << "seed " << Seed;
    EXPECT_LE(Exit, FirstOut) << "seed " << Seed;
  }
  EXPECT_GE(Exits, 5);
}

// The working copy moves its query point from contact to contact; back at the
// query point it gives the trial's own sweep, tip for tip.
TEST(StarSweeper, AtTheQueryPointIsTheTrialsSweep) {
  TSeededTrial Trial = SeededTrial(12345, 300, 7);
  TTrialState Swept = *Trial.State;
  TNoTrail Trail;
  SweepFast(Swept, Trail);
  TStarSweeper Sweeper(*Trial.State);
  Sweeper.ZoneAt(10, 90);
  Sweeper.ZoneAt(Swept.Objects[0].X, Swept.Objects[0].Y);
  const TStarZone Zone = Sweeper.ZoneAt(Swept.QueryX, Swept.QueryY);
  const TStarZone Expected(Swept.QueryX, Swept.QueryY, Swept.SafeDist);
  for (int D = 0; D <= DirectionCountValue; ++D) {
    EXPECT_EQ(Zone.Tips[D].X, Expected.Tips[D].X) << D;
    EXPECT_EQ(Zone.Tips[D].Y, Expected.Tips[D].Y) << D;
  }
}

// A sector whose two tips sit at the centre holds nothing but the centre.
TEST(StarZone, EmptySectorsHoldNothing) {
  std::array<double, SafeDistEntries> SafeDist{};
  for (int D = 0; D <= DirectionCountValue; ++D) SafeDist[D] = D >= 80 && D <= 100 ? 0 : 5;
  const TStarZone Zone(50, 50, SafeDist);
  EXPECT_TRUE(Zone.Contains(50, 50));
  EXPECT_FALSE(Zone.Contains(50, 50.001L));  // straight up, direction 90
  EXPECT_FALSE(Zone.Contains(50, 52));
  EXPECT_TRUE(Zone.Contains(52, 50));
  EXPECT_TRUE(Zone.Contains(50, 47));
  EXPECT_FALSE(Zone.Contains(50, 44));
}

}  // namespace
}  // namespace talvenor
