#include "trial/exact_boundary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "tests/scenarios/scenarios.h"
#include "trial/extended_math.h"
#include "trial/sweep.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// A trial of hand-placed objects around the query point (50, 50).
TTrialState Fixture(double Radius, std::vector<TDataPoint> Objects) {
  TTrialState State;
  State.Radius = Radius;
  State.QueryX = 50;
  State.QueryY = 50;
  State.ObjectCount = static_cast<int>(Objects.size());
  std::copy(Objects.begin(), Objects.end(), State.Objects.begin());
  ComputeStartSignature(State);
  return State;
}

TEST(ExactBoundary, ObjectStraightAheadIsEnteredAtItsDistanceLessTheRadius) {
  const TTrialState State = Fixture(2, {{60, 50}});
  const TBoundary Ahead = ExactBoundary(State, 0);
  EXPECT_DOUBLE_EQ(Ahead.Distance, 8);
  EXPECT_EQ(Ahead.Object, 0);
  EXPECT_EQ(Ahead.Event, TBoundaryEvent::Enter);
  const TBoundary Behind = ExactBoundary(State, 180);
  EXPECT_EQ(Behind.Event, TBoundaryEvent::Capped);
  EXPECT_EQ(Behind.Distance, 150);
  EXPECT_EQ(Behind.Object, -1);
  EXPECT_EQ(ExactBoundary(State, 90).Event, TBoundaryEvent::Capped);
}

TEST(ExactBoundary, ObjectOnTheQueryPointIsLeftAtTheRadiusEverywhere) {
  const TTrialState State = Fixture(3, {{50, 50}});
  for (int Direction : {0, 45, 123, 360}) {
    const TBoundary B = ExactBoundary(State, Direction);
    EXPECT_DOUBLE_EQ(B.Distance, 3) << Direction;
    EXPECT_EQ(B.Event, TBoundaryEvent::Leave);
  }
}

TEST(ExactBoundary, ATangentRayDoesNotEnterButANearerOneDoes) {
  EXPECT_EQ(ExactBoundary(Fixture(2, {{60, 52}}), 0).Event, TBoundaryEvent::Capped);
  const TBoundary Grazing = ExactBoundary(Fixture(2, {{60, 51.9}}), 0);
  EXPECT_EQ(Grazing.Event, TBoundaryEvent::Enter);
  EXPECT_NEAR(Grazing.Distance, 10 - std::sqrt(4 - 1.9 * 1.9), 1e-12);
}

TEST(ExactBoundary, NearestCrossingWinsAndNoObjectsIsCapped) {
  const TBoundary B = ExactBoundary(Fixture(1, {{80, 50}, {50.5, 50}, {55, 50}}), 0);
  EXPECT_EQ(B.Object, 1);
  EXPECT_EQ(B.Event, TBoundaryEvent::Leave);
  EXPECT_DOUBLE_EQ(B.Distance, 1.5);
  for (const TBoundary& Each : ExactBoundaries(Fixture(5, {}))) {
    EXPECT_EQ(Each.Event, TBoundaryEvent::Capped);
    EXPECT_EQ(Each.Distance, 150);
  }
  EXPECT_STREQ(BoundaryEventName(TBoundaryEvent::Leave), "leave");
}

// The sweep samples every 0.1, so its safe distance lies within one step below
// the exact distance, unless the ray crosses a circle's edge between two
// samples and back out again before the next one: then the sampling misses it.
TEST(ExactBoundary, SampledSafeDistanceLiesWithinOneStepBelowIt) {
  constexpr double Tolerance = 1e-9;
  int Checked = 0, MissedBetweenSamples = 0;
  for (std::uint32_t Seed = 1; Seed <= 120; ++Seed) {
    const double Radius = std::vector<double>{0.05, 0.3, 2, 7}[Seed % 4];
    TTrialState State = PrepareTrial(Seed, static_cast<int>(Seed * 37 % 300), Radius);
    TNoTrail Trail;
    SweepFast(State, Trail);
    const auto Boundaries = ExactBoundaries(State);
    for (int Direction = 0; Direction < DirectionSlots; ++Direction) {
      const double Sampled = State.SafeDist[Direction];
      const TBoundary& Exact = Boundaries[Direction];
      ++Checked;
      if (Sampled <= Exact.Distance + Tolerance) {
        EXPECT_GE(Sampled, Exact.Distance - 0.1 - Tolerance) << "seed " << Seed << " direction " << Direction;
        continue;
      }
      // Missed: an entry whose whole chord falls between two samples.
      ++MissedBetweenSamples;
      ASSERT_EQ(Exact.Event, TBoundaryEvent::Enter) << "seed " << Seed << " direction " << Direction;
      const TDataPoint& Object = State.Objects[Exact.Object];
      const double Angle = static_cast<double>(Direction * PiExtended / 180);
      const double Along = (Object.X - State.QueryX) * std::cos(Angle) + (Object.Y - State.QueryY) * std::sin(Angle);
      const double HalfChord = Along - Exact.Distance;
      EXPECT_LT(2 * HalfChord, 0.1 + Tolerance) << "seed " << Seed << " direction " << Direction;
      const int First = FirstSampleAtLeast(Exact.Distance);
      EXPECT_GE(TravelSamples()[First], Exact.Distance + 2 * HalfChord - Tolerance) << "no sample inside the chord";
    }
  }
  EXPECT_EQ(Checked, 120 * DirectionSlots);
  EXPECT_GT(MissedBetweenSamples, 0) << "small radii should graze between samples somewhere";
}

// Far from the origin and with huge radii the crossing is a difference of
// large numbers: it is within 8u (|W| + R) of the ray-circle crossing, W the
// object's offset from the query point (docs/preconditions.md). Held to the
// crossing in a form free of that cancellation, t = (D^2 - R^2) / (D c + sqrt(R^2 - D^2 s^2))
// for an object D ahead along x, on the same bearing (c, s).
TEST(ExactBoundary, FarObjectsAndHugeRadiiStayWithinTheStatedBound) {
  struct TCase {
    double Offset, Radius, Ahead;
  };
  const TCase Cases[] = {{0x1p52, 1, 3}, {0x1p59, 1024, 128}, {50, 1e8, 10}, {50, 1e15, 10}, {0, 1e17, 16}, {0, 0x1p-1000, 0x1p-999}};
  for (const TCase& C : Cases) {
    TTrialState State = HandPlacedTrial({{C.Offset + C.Ahead + C.Radius, C.Offset}}, C.Offset, C.Offset, C.Radius);
    for (int Direction : {0, 1, 2}) {
      SCOPED_TRACE(std::to_string(C.Offset) + " " + std::to_string(C.Radius) + " direction " + std::to_string(Direction));
      const long double Angle = Direction * PiExtended / 180, Cos = ProcessorCos(Angle), Sin = ProcessorSin(Angle);
      const long double D = static_cast<long double>(C.Ahead) + C.Radius, R = C.Radius;
      const long double Expected = C.Ahead * (D + R) / (D * Cos + std::sqrt(R * R - D * D * Sin * Sin));
      const TBoundary Boundary = ExactBoundary(State, Direction);
      EXPECT_EQ(Boundary.Event, TBoundaryEvent::Enter);
      EXPECT_NEAR(Boundary.Distance, static_cast<double>(Expected), 8 * 0x1p-64 * (D + R) + 4 * 0x1p-53 * Expected);
    }
  }
}

// ExactBoundaries takes each ray's boundary from the few objects that can
// decide it; ExactBoundary, ray by ray, scans every object in order as the
// boundary is defined. They must agree to the last bit, object and event
// included, whether the sweep has run (Swept) or not: nothing of it decides them.
void ExpectBoundariesAgree(TTrialState State, bool Swept) {
  if (Swept) {
    TNoTrail Trail;
    SweepFast(State, Trail);
  }
  const TPerDirection<TBoundary> All = ExactBoundaries(State);
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    const TBoundary One = ExactBoundary(State, Direction);
    ASSERT_EQ(All[Direction].Distance, One.Distance) << "direction " << Direction;
    ASSERT_EQ(All[Direction].Object, One.Object) << "direction " << Direction;
    ASSERT_EQ(All[Direction].Event, One.Event) << "direction " << Direction;
  }
}

class BoundariesAgree : public testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(BoundariesAgree, OnUniformTrials) {
  const auto [Objects, Radius] = GetParam();
  for (bool Swept : {true, false}) {
    SCOPED_TRACE(Swept ? "swept" : "not swept");
    ASSERT_NO_FATAL_FAILURE(ExpectBoundariesAgree(PrepareTrial(GridSeed, Objects, Radius), Swept));
  }
}

INSTANTIATE_TEST_SUITE_P(Grid, BoundariesAgree,
                         testing::Combine(testing::Values(10, 200, 201, 5000), testing::Values(0.001, 0.1, 1.0, 10.0, 50.0, 200.0)));

// Radii at exact object distances, objects on the query point and on each other
// (crossings that tie, to the last bit, between objects).
TEST(BoundariesAgree, OnStressedTrials) {
  for (int Index = 0; Index < StressTrialCount; Index += 9) {
    SCOPED_TRACE("stress case " + std::to_string(Index));
    ASSERT_NO_FATAL_FAILURE(ExpectBoundariesAgree(StressTrial(Index), true));
  }
}

// Objects that tie: copies of one object cross at the same travel, and an object
// whose crossing rounds to the same double from just below or above comes
// before or after them. Far objects with a radius near their distance, and a
// radius beyond every key.
TEST(BoundariesAgree, OnTiesFarObjectsAndHugeRadii) {
  std::vector<TDataPoint> Ties;
  for (int Copy = 0; Copy < 60; ++Copy) Ties.push_back({57.5, 50.25});
  Ties.insert(Ties.begin() + 20, {57.5, std::nextafter(50.25, 51.0)});
  Ties.push_back({57.5, std::nextafter(50.25, 49.0)});
  for (double Radius : {0.3, 0.25, 1.0}) ASSERT_NO_FATAL_FAILURE(ExpectBoundariesAgree(Fixture(Radius, Ties), false));
  // Objects on the query point, outside (a radius of 0) and inside, among far ones: an offset of 0 has no bearing.
  for (double Radius : {0.0, 0.001})
    ASSERT_NO_FATAL_FAILURE(ExpectBoundariesAgree(Fixture(Radius, {{50, 50}, {80, 50}, {50, 50}, {50, 20}, {50, 50.0005}}), false));
  for (const double Far : {1e6, 3e7, 1e12}) {
    TTrialState State = Fixture(0, {{50 + Far, 50.3}, {50 - 0.6 * Far, 50 + 0.8 * Far}, {52.5, 50 - Far}});
    State.Radius = Far - 40;
    ComputeStartSignature(State);
    ASSERT_NO_FATAL_FAILURE(ExpectBoundariesAgree(State, false));
  }
  for (double Radius : {1e13, 1e18}) ASSERT_NO_FATAL_FAILURE(ExpectBoundariesAgree(PrepareTrial(5, 50, Radius), true));
}

// Small circles that whole-degree rays graze from either side, the cones'
// edges on the rays to the last bits: the rays whose cones the exact
// boundaries rule out without atan2 must be those the scan finds no crossing on.
TEST(BoundariesAgree, OnRaysGrazingSmallCircles) {
  for (double Radius : {0.001, 0.01}) {
    std::vector<TDataPoint> Grazed;
    for (double Degree : {0.0, 7.0, 45.0, 90.0, 133.0, 180.0, 270.0, 359.0})
      for (double Distance : {3.0, 20.0, 45.0})
        for (double Side : {-1.0, 1.0})
          for (double Nudge : {-1e-9, 0.0, 1e-9}) {
            const double Half = std::asin(Radius / Distance) * 180 / PiExtended;
            const double Bearing = static_cast<double>((Degree + Side * (Half + Nudge)) * PiExtended / 180);
            Grazed.push_back({50 + Distance * std::cos(Bearing), 50 + Distance * std::sin(Bearing)});
          }
    ASSERT_NO_FATAL_FAILURE(ExpectBoundariesAgree(Fixture(Radius, Grazed), true));
  }
}

}  // namespace
}  // namespace talvenor
