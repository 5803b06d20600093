#include "motion/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "tests/scenarios/scenarios.h"
#include "trial/extended_math.h"

namespace talvenor {
namespace {

long double LegLength(const TPath& Path, int Leg) {
  const long double Dx = static_cast<long double>(Path.Vertices[Leg + 1].X) - Path.Vertices[Leg].X;
  const long double Dy = static_cast<long double>(Path.Vertices[Leg + 1].Y) - Path.Vertices[Leg].Y;
  return std::sqrt(Dx * Dx + Dy * Dy);
}

bool OnBorder(const TDataPoint& P) { return P.X == 0 || P.X == 100 || P.Y == 0 || P.Y == 100; }

using TPathCase = std::tuple<TPathKind, std::uint32_t, double, double>;  // kind, seed, length, leg

class EveryPath : public testing::TestWithParam<TPathCase> {};

// The path stays in the data space, starts at the start, and the travel of
// every vertex is the geometric length of the polyline up to it.
TEST_P(EveryPath, StaysInsideAndMeasuresItsLength) {
  const auto [Kind, Seed, Length, Leg] = GetParam();
  TRandomSource Random;
  Random.Seed(Seed);
  const TPath Path = MakePath(Kind, 37.5, 81.25, Length, Leg, Random);
  ASSERT_GE(Path.LegCount(), 1);
  EXPECT_EQ(Path.Vertices.front().X, 37.5);
  EXPECT_EQ(Path.Vertices.front().Y, 81.25);
  EXPECT_EQ(Path.Travel.front(), 0);
  EXPECT_EQ(Path.Travel.back(), static_cast<long double>(Length));
  EXPECT_EQ(Path.Length, Length);
  long double Measured = 0;
  for (int K = 0; K < Path.LegCount(); ++K) {
    const TDataPoint& V = Path.Vertices[K + 1];
    EXPECT_TRUE(V.X >= 0 && V.X <= 100 && V.Y >= 0 && V.Y <= 100) << "vertex " << K + 1;
    EXPECT_LT(Path.Travel[K], Path.Travel[K + 1]) << "leg " << K;
    Measured += LegLength(Path, K);
    EXPECT_NEAR(static_cast<double>(Measured), static_cast<double>(Path.Travel[K + 1]), 1e-11) << "vertex " << K + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryPath,
                         testing::Values(TPathCase{TPathKind::Line, 1, 100, 5}, TPathCase{TPathKind::Line, 99, 1000, 5},
                                         TPathCase{TPathKind::Line, 7, 0.25, 5},
                                         TPathCase{TPathKind::Waypoint, 1, 100, 5},
                                         TPathCase{TPathKind::Waypoint, 4242, 1000, 5},
                                         TPathCase{TPathKind::Waypoint, 3, 0.5, 5},
                                         TPathCase{TPathKind::Walk, 1, 100, 5}, TPathCase{TPathKind::Walk, 5, 1000, 37},
                                         TPathCase{TPathKind::Walk, 8, 100, 0.3}, TPathCase{TPathKind::Walk, 9, 10, 200}));

// A line only turns at the border, and there as a mirror does: the component
// across the border flips, the one along it stays.
TEST(LinePath, ReflectsAtTheBorderOnly) {
  for (std::uint32_t Seed : {2u, 11u, 123u, 9999u}) {
    TRandomSource Random;
    Random.Seed(Seed);
    const TPath Path = MakePath(TPathKind::Line, 50, 50, 500, 5, Random);
    ASSERT_GE(Path.LegCount(), 3) << "seed " << Seed;
    for (int K = 1; K < Path.LegCount(); ++K) {
      const TDataPoint &A = Path.Vertices[K - 1], &V = Path.Vertices[K], &B = Path.Vertices[K + 1];
      ASSERT_TRUE(OnBorder(V)) << "seed " << Seed << " vertex " << K;
      const long double In = LegLength(Path, K - 1), Out = LegLength(Path, K);
      const long double InX = (V.X - static_cast<long double>(A.X)) / In, InY = (V.Y - static_cast<long double>(A.Y)) / In;
      const long double OutX = (B.X - static_cast<long double>(V.X)) / Out, OutY = (B.Y - static_cast<long double>(V.Y)) / Out;
      const bool AcrossX = V.X == 0 || V.X == 100, AcrossY = V.Y == 0 || V.Y == 100;
      EXPECT_NEAR(static_cast<double>(OutX), static_cast<double>(AcrossX ? -InX : InX), 1e-9) << "seed " << Seed;
      EXPECT_NEAR(static_cast<double>(OutY), static_cast<double>(AcrossY ? -InY : InY), 1e-9) << "seed " << Seed;
    }
  }
}

// The random numbers drawn, as the path's contract states them: independent
// replays of the generator give the same waypoints, headings and turns.
TEST(PathDraws, FollowTheStatedOrder) {
  TRandomSource Random, Replay;
  Random.Seed(77);
  Replay.Seed(77);
  const TPath Waypoints = MakePath(TPathKind::Waypoint, 20, 20, 300, 5, Random);
  for (int K = 1; K < Waypoints.LegCount(); ++K) {  // every vertex but the cut last one is a waypoint
    EXPECT_EQ(Waypoints.Vertices[K].X, static_cast<double>(Replay.NextReal() * 100));
    EXPECT_EQ(Waypoints.Vertices[K].Y, static_cast<double>(Replay.NextReal() * 100));
  }
  Replay.NextReal(), Replay.NextReal();  // the waypoint the last leg heads for
  EXPECT_EQ(Random.State(), Replay.State());

  // A walk of 100 in legs of 5 turns 19 times after its first heading; the
  // first leg runs along that heading unless it meets the border.
  Random.Seed(5);
  Replay.Seed(5);
  const TPath Walk = MakePath(TPathKind::Walk, 50, 50, 100, 5, Random);
  const long double Heading = 2 * PiExtended * Replay.NextReal();
  for (int K = 0; K < 19; ++K) Replay.NextReal();
  EXPECT_EQ(Random.State(), Replay.State());
  if (!OnBorder(Walk.Vertices[1])) {
    EXPECT_EQ(Walk.Vertices[1].X, static_cast<double>(50 + ProcessorCos(Heading) * 5));
    EXPECT_EQ(Walk.Vertices[1].Y, static_cast<double>(50 + ProcessorSin(Heading) * 5));
  }

  Random.Seed(5);
  MakePath(TPathKind::Line, 50, 50, 100, 5, Random);
  Replay.Seed(5);
  Replay.NextReal();
  EXPECT_EQ(Random.State(), Replay.State());
}

// A walk turns only every leg length of travel; other vertices are reflections.
TEST(WalkPath, TurnsEveryLeg) {
  TRandomSource Random;
  Random.Seed(31337);
  const double Leg = 2.5;
  const TPath Walk = MakePath(TPathKind::Walk, 12, 88, 400, Leg, Random);
  int Turns = 0;
  for (int K = 1; K < Walk.LegCount(); ++K) {
    const long double Legs = Walk.Travel[K] / Leg;
    const bool AtLegEnd = std::fabs(static_cast<double>(Legs - std::round(Legs))) < 1e-12;
    EXPECT_TRUE(AtLegEnd || OnBorder(Walk.Vertices[K])) << "vertex " << K;
    Turns += AtLegEnd && !OnBorder(Walk.Vertices[K]);
  }
  EXPECT_GT(Turns, 100);
}

// The bytes of every vertex and its travel: the x87 extended travel is its 10
// significant bytes, as a stored path writes them nowhere else.
std::uint64_t PathHash(const TPath& Path) {
  std::string Bytes;
  for (std::size_t K = 0; K < Path.Vertices.size(); ++K) {
    char Vertex[26];
    std::memcpy(Vertex, &Path.Vertices[K].X, 8);
    std::memcpy(Vertex + 8, &Path.Vertices[K].Y, 8);
    std::memcpy(Vertex + 16, &Path.Travel[K], 10);
    Bytes.append(Vertex, sizeof Vertex);
  }
  return Fnv1a64(Bytes);
}

// Paths as the builder made them when it held every vertex (recorded from it):
// the generator must give the same vertices and travels, bit for bit, the same
// draws in the same order, including the steps lost to rounding (the walk of
// femto-legs, whose steps are below a coordinate's last bit) and reflections.
TEST(PathBytes, StayAsRecorded) {
  struct TCase {
    TPathKind Kind;
    std::uint32_t Seed;
    double Length, Leg;
    std::size_t Vertices;
    std::uint64_t Hash;
  };
  const TCase Cases[] = {
      {TPathKind::Line, 1, 100, 5, 3, 0x278059c4a13756fULL},        {TPathKind::Line, 99, 5000, 5, 73, 0x14d449782cfe563dULL},
      {TPathKind::Waypoint, 1, 100, 5, 2, 0x36e9c2a6ab6bc860ULL},    {TPathKind::Waypoint, 4242, 1000, 5, 21, 0xdfe0dd1a4e50cfaULL},
      {TPathKind::Waypoint, 77, 300, 5, 5, 0xbe3781cfe8b537c4ULL},
      {TPathKind::Walk, 1, 100, 5, 31, 0xa0f0a917bfb15519ULL},        {TPathKind::Walk, 8, 100, 0.3, 348, 0xabc3baca3f98e047ULL},
      {TPathKind::Walk, 17, 100, 1e-3, 100293, 0x74f4353f3da3f457ULL},    {TPathKind::Walk, 23, 5e-11, 5e-15, 5019, 0x779fea86908c0c0fULL},
      {TPathKind::Walk, 29, 1e-11, 2e-15, 2, 0x3e82e8cb5f11095fULL},  {TPathKind::Walk, 31, 0.5, 0, 4, 0x6325b8dcdef0ce49ULL},
  };
  for (const TCase& Case : Cases) {
    TRandomSource Random;
    Random.Seed(Case.Seed);
    // Near a corner, the border is met at once; in the middle, a femto-step
    // is lost in both coordinates.
    const bool Femto = Case.Leg > 0 && Case.Leg < 1e-12;
    const TPath Path = MakePath(Case.Kind, Femto ? 37.5 : 99.9999999999, Femto ? 81.25 : 1e-10, Case.Length, Case.Leg, Random);
    EXPECT_EQ(Path.Vertices.size(), Case.Vertices) << PathKindName(Case.Kind) << " seed " << Case.Seed;
    EXPECT_EQ(PathHash(Path), Case.Hash) << PathKindName(Case.Kind) << " seed " << Case.Seed << std::hex << " 0x"
                                         << PathHash(Path);
  }
}

TEST(PathKind, NamesReadBack) {
  for (TPathKind Kind : {TPathKind::Line, TPathKind::Waypoint, TPathKind::Walk}) {
    TPathKind Read = TPathKind::Line;
    EXPECT_TRUE(ReadPathKind(PathKindName(Kind), Read));
    EXPECT_EQ(Read, Kind);
  }
  TPathKind Read = TPathKind::Walk;
  for (const char* Bad : {"", "Line", "lines", " walk", "random"}) EXPECT_FALSE(ReadPathKind(Bad, Read)) << Bad;
}

TEST(PointAt, FollowsTheLegs) {
  TPath Path;
  Path.Vertices = {{0, 0}, {10, 0}, {10, 5}};
  Path.Travel = {0, 10, 15};
  Path.Length = 15;
  const std::tuple<long double, long double, long double> Cases[] = {
      {0, 0, 0}, {2.5L, 2.5L, 0}, {10, 10, 0}, {12, 10, 2}, {15, 10, 5}, {-1, 0, 0}, {99, 10, 5}};
  for (const auto& [Travel, X, Y] : Cases) {
    const TPathPoint P = PointAt(Path, Travel);
    EXPECT_EQ(P.X, X) << static_cast<double>(Travel);
    EXPECT_EQ(P.Y, Y) << static_cast<double>(Travel);
  }
  EXPECT_EQ(LegAt(Path, 10), 1);
  EXPECT_EQ(LegAt(Path, 9.5L), 0);
  EXPECT_EQ(LegAt(Path, 15), 1);
}

}  // namespace
}  // namespace talvenor
