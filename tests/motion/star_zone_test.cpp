#include "motion/star_sweeper.h"
#include "motion/star_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "motion/track.h"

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
      for (const TPathPoint& Tip : Zone.Tips) Reach = std::max<long double>(Reach, std::hypot(Tip.X - Cx, Tip.Y - Cy));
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
    TLegCursor Legs(Path);
    const long double Exit = Zone.ExitTravel(Legs, 0);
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

// The star client recounted from its model: at each contact the polygon of the
// sweep from the contact's position, and the next contact where the path
// first leaves it, never sooner than a sweep step later. Stepping along the
// path with the even-odd rule, every stretch between contacts stays inside and
// every contact is made outside; a re-ask a step after a contact has the
// path outside within that step. Contacts whose polygon has a corner at the
// client (a safe distance of 0) are the ones that were once asked again from
// inside.
TEST(StarClient, EveryContactIsWhereSteppingLeavesItsPolygon) {
  struct TCase {
    std::uint32_t Seed;
    int Objects;
    double Radius;
    TPathKind Kind;
  };
  const TCase Cases[] = {{4, 1, 30, TPathKind::Line},     {7, 3, 20, TPathKind::Line},     {11, 5, 10, TPathKind::Waypoint},
                         {12, 20, 5, TPathKind::Waypoint}, {13, 10, 15, TPathKind::Walk},  {14, 2, 40, TPathKind::Walk}};
  const double StarStep = TTrackSettings{}.StarLeastTravel;
  int CornersAtTheClient = 0;
  for (const TCase& Case : Cases) {
    TSeededTrial Trial = SeededTrial(Case.Seed, Case.Objects, Case.Radius);
    TTrackSettings Settings;
    Settings.Kind = Case.Kind;
    const TTrack Track = RunTrack(*Trial.State, Trial.Random, Settings);
    const std::vector<TContact>& Contacts = Track.Run(TStrategy::Star).Contacts;
    TStarSweeper Sweeper(*Trial.State);
    const auto Decisive = [](const TStarZone& Zone, long double T, const TPath& Path, bool WantInside) {
      const TPathPoint P = PointAt(Path, T);
      return DistanceToBoundary(Zone, P.X, P.Y) > 1e-9L && InsidePolygon(Zone, P.X, P.Y) == WantInside;
    };
    for (std::size_t I = 0; I < Contacts.size(); ++I) {
      SCOPED_TRACE("seed " + std::to_string(Case.Seed) + " contact at " + std::to_string(static_cast<double>(Contacts[I].Travel)));
      const TStarZone Zone = Sweeper.ZoneAt(Contacts[I].X, Contacts[I].Y);
      if (std::find(Zone.Reach.begin(), Zone.Reach.end(), 0.0) != Zone.Reach.end()) ++CornersAtTheClient;
      const long double From = Contacts[I].Travel;
      const long double Next = I + 1 < Contacts.size() ? Contacts[I + 1].Travel : static_cast<long double>(Track.Path.Length);
      const bool Reasked = I + 1 < Contacts.size() && std::fabs(Next - From - StarStep) < 1e-12L;
      if (Reasked) {
        bool Left = false;
        for (long double T = From + 1e-4L; T <= Next && !Left; T += 1e-4L) Left = Decisive(Zone, T, Track.Path, false);
        EXPECT_TRUE(Left) << "asked again a step later from inside its polygon";
        continue;
      }
      for (long double T = From + 1e-3L; T < Next - 1e-6L; T += 2e-2L)
        ASSERT_FALSE(Decisive(Zone, T, Track.Path, false)) << "outside its polygon at " << static_cast<double>(T);
      if (I + 1 < Contacts.size()) {
        EXPECT_FALSE(Decisive(Zone, Next + 1e-7L, Track.Path, true)) << "asked again while inside its polygon";
      }
    }
  }
  EXPECT_GT(CornersAtTheClient, 0);
}

TEST(StarClient, TheSmallestOverCountAsksThreeTimes) {
  TSeededTrial Trial = SeededTrial(4, 1, 30);
  TTrackSettings Settings;
  Settings.Kind = TPathKind::Line;
  const TTrack Track = RunTrack(*Trial.State, Trial.Random, Settings);
  // Into the circle's last step at 21.17, a step later out of it and away.
  EXPECT_EQ(Track.Run(TStrategy::Star).Contacts.size(), 3u);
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
