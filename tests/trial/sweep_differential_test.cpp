// The fast sweep against the reference sweep: every safe distance and every
// trail probe must be the same bits, on trials chosen to stress the rounding,
// on the trials the benchmarks time, and on hand-placed trials aimed at the
// steps of trial/fast_sweep_exactness.md.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/scenarios/scenarios.h"
#include "tests/trial/sweeps_agree.h"
#include "trial/answer.h"
#include "trial/sweep.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// Every trial the sweep benchmark times, one test each.
class GridSweepsAgree : public testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(GridSweepsAgree, OnTheBenchmarkGrid) {
  const auto [Objects, Radius] = GetParam();
  ExpectSweepsAgree(*std::make_unique<TTrialState>(PrepareTrial(GridSeed, Objects, Radius)));
}

INSTANTIATE_TEST_SUITE_P(Grid, GridSweepsAgree, testing::Combine(testing::ValuesIn(GridCounts), testing::ValuesIn(GridRadii)));

// Hand-placed trials around one query point, objects within the data space.
constexpr double QueryX = 53.713267391, QueryY = 46.089951072;

TTrialState Fixture(double Radius, const std::vector<TDataPoint>& Objects) {
  auto State = std::make_unique<TTrialState>();
  State->Radius = Radius;
  State->QueryX = QueryX;
  State->QueryY = QueryY;
  State->ObjectCount = static_cast<int>(Objects.size());
  std::copy(Objects.begin(), Objects.end(), State->Objects.begin());
  ComputeStartSignature(*State);
  return *State;
}

// The point Offset to the left of the ray of Direction (to its right when
// negative) at Travel along it, in extended and stored as doubles.
TDataPoint BesideRay(int Direction, long double Travel, long double Offset) {
  const double Angle = DirectionAngle(Direction);
  const long double Cos = ProcessorCos(Angle), Sin = ProcessorSin(Angle);
  return {static_cast<double>(QueryX + Cos * Travel - Sin * Offset), static_cast<double>(QueryY + Sin * Travel + Cos * Offset)};
}

double Nudged(double Value, int Ulps) {
  for (; Ulps > 0; --Ulps) Value = std::nextafter(Value, 1e300);
  for (; Ulps < 0; ++Ulps) Value = std::nextafter(Value, -1e300);
  return Value;
}

// Radii at the key filter's limit: an object whose key |start distance -
// radius| is the last sample's travel, give or take the last bits, leaves the
// radius at the last sample or not at all. Where the roundings put the key a
// hair past that travel, only the margin keeps the object in reach. The other
// objects lie nearer the query point, so their keys exceed the limit.
struct TKeyLimitCase {
  double Distance;  ///< of the object at the limit, from the query point
  int Away;         ///< the direction whose ray runs straight away from it
  int Sample;       ///< at which its distance along that ray is the radius
  int Nudge;        ///< ulps added to that radius
  bool KeyPast;     ///< the key lies past the travel of Sample
};

class KeyLimit : public testing::TestWithParam<TKeyLimitCase> {};

TEST_P(KeyLimit, SweepsAgree) {
  const auto [Distance, Away, Sample, Nudge, KeyPast] = GetParam();
  TTrialState State = Fixture(0, {BesideRay(Away, -Distance, 0), BesideRay(37, 0.6 * Distance, 0),
                                  BesideRay(291, 0.3 * Distance, 0.1 * Distance)});
  State.Radius = Nudged(ProbeDistanceAt(State, 0, Away, Sample), Nudge);
  ComputeStartSignature(State);
  ASSERT_EQ(State.StartSignature, "111");
  TPerDirection<double> Safe;
  ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(State, &Safe));
  // The fixture is where it claims to be: the object leaves at Sample exactly
  // when its distance there is not below the radius.
  const auto& T = TravelSamples();
  EXPECT_EQ(Safe[Away], Nudge > 0 ? T[Sample] : T[Sample - 1]);
  const long double Key = std::fabs(static_cast<long double>(ProbeDistance(QueryX, QueryY, State.Objects[0])) - State.Radius);
  if (KeyPast) {
    EXPECT_GT(Key, T[Sample]) << "only the margin keeps this key in reach";
  }
}

INSTANTIATE_TEST_SUITE_P(Radii, KeyLimit,
                         testing::Values(TKeyLimitCase{3.7, 200, 1500, 0, false}, TKeyLimitCase{3.7, 200, 1500, 1, false},
                                         TKeyLimitCase{3.7, 200, 1500, -1, false}, TKeyLimitCase{3.7, 123, 1500, 0, true},
                                         TKeyLimitCase{7.3, 200, 1500, 0, true}, TKeyLimitCase{7.3, 200, 1500, 1, true},
                                         TKeyLimitCase{7.3, 200, 1499, 0, false}, TKeyLimitCase{7.3, 200, 1499, 1, false},
                                         TKeyLimitCase{31.4, 123, 1500, 0, true}, TKeyLimitCase{0.5, 300, 1500, 0, true},
                                         TKeyLimitCase{44.5, 17, 1500, -2, false}, TKeyLimitCase{0.01, 200, 1500, 0, false}));

// The start answer decided in double for most objects against every object
// evaluated as the definition reads (step 11): stressed trials, whose radii lie
// at exact object distances, and radii an ulp either side of an object's distance.
TEST(StartAnswer, AgreesWithTheDefinition) {
  const auto ExpectAgree = [](const TTrialState& State) {
    auto Reference = std::make_unique<TTrialState>(State);
    ComputeStartSignatureReference(*Reference);
    ASSERT_EQ(State.StartSignature, Reference->StartSignature);
    ASSERT_EQ(State.Signature, Reference->Signature);
    ASSERT_EQ(State.InRange, Reference->InRange);
  };
  for (int Index = 0; Index < StressTrialCount; Index += 3) {
    SCOPED_TRACE("stress case " + std::to_string(Index));
    ASSERT_NO_FATAL_FAILURE(ExpectAgree(StressTrial(Index)));
  }
  const std::vector<TDataPoint> Objects = {BesideRay(17, 3.3, 0), BesideRay(200, 0.25, 0.01), {QueryX, QueryY}};
  for (const TDataPoint& Object : Objects)
    for (const int Nudge : {-1, 0, 1}) {
      TTrialState State = Fixture(0, Objects);
      State.Radius = Nudged(ProbeDistance(QueryX, QueryY, Object), Nudge);
      ComputeStartSignature(State);
      ASSERT_NO_FATAL_FAILURE(ExpectAgree(State));
    }
}

// Radii below half a step, where most objects outside have no sample within
// the radius of their start distance and are dropped before their cones are
// prepared: objects straight ahead of a ray with their start distance a
// sample's travel plus or less the radius, nudged either way, so the window's
// ends fall on that sample to the last bits (step 9); and uniform trials.
TEST(SampleWindows, SweepsAgree) {
  const auto& T = TravelSamples();
  for (const double Radius : {0.001, 0.02, 0.0499}) {
    for (const int Nudge : {-2, 0, 2}) {
      std::vector<TDataPoint> Objects;
      for (const int Sample : {1, 37, 250, 904}) {
        for (const double Side : {-1.0, 1.0}) {
          const long double Travel = Nudged(T[Sample] + Side * Radius, Nudge);
          Objects.push_back(BesideRay(Sample % 360, Travel, 0));
          Objects.push_back(BesideRay((Sample + 90) % 360, Travel, Radius * 0.999));
        }
      }
      SCOPED_TRACE("radius " + std::to_string(Radius) + " nudged " + std::to_string(Nudge));
      ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(Fixture(Radius, Objects)));
    }
  }
  for (const double Radius : {0.001, 0.03})
    ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(*std::make_unique<TTrialState>(PrepareTrial(GridSeed, 120, Radius))));
}

// Keys about MaxTravel: the last sample lies 4.2e-12 short of it, so a key
// 1e-9 short leaves there, and keys a hair short, kept by the filter, or past
// it and its margin, never change.
TEST(KeyLimit, KeysAtMaxTravel) {
  for (const double Beyond : {-1e-9, -1e-12, 1e-12, 2e-9}) {
    TTrialState State = Fixture(0, {BesideRay(200, -12.25, 0), BesideRay(37, 3, 0)});
    State.Radius = ProbeDistance(QueryX, QueryY, State.Objects[0]) + MaxTravel + Beyond;
    ComputeStartSignature(State);
    TPerDirection<double> Safe;
    ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(State, &Safe));
    EXPECT_EQ(Safe[200], TravelSamples()[Beyond < -1e-11 ? SampleCount - 2 : SampleCount - 1]) << Beyond;
  }
}

// Rays that graze a circle. Each object touches one ray at a perpendicular
// distance of the radius plus Offset, at a sample or halfway between two;
// several do so on rays 0, 1 and 359, so their cones wrap past directions 0
// and 360. With a radius tied to the bit (the reference's distance of object 0
// at its touching sample, nudged), the flag at that sample is decided by the
// last rounding; offsets of the margin put the ray on the edge of the band that
// is surely out, where the discriminant is nearly 0 and the cone's edge lies.
struct TGrazeCase {
  double Radius;
  double Offset;   ///< added to the radius as the perpendicular distance
  bool TieToBits;  ///< make the radius object 0's distance at its touching sample
  int Nudge;       ///< ulps added to that radius
};

class Grazing : public testing::TestWithParam<TGrazeCase> {};

TEST_P(Grazing, SweepsAgree) {
  const auto [Radius, Offset, TieToBits, Nudge] = GetParam();
  const auto& T = TravelSamples();
  struct TTouch {
    int Direction;
    int Side;  // +1 left of the ray, -1 right
    long double Travel;
  };
  const std::vector<TTouch> Touches = {{0, 1, T[60]},   {0, -1, T[97] + 0.05L},  {1, -1, T[73]},   {359, 1, T[81] + 0.05L},
                                       {90, 1, T[120]}, {180, -1, T[44] + 0.05L}, {225, 1, T[150]}, {300, -1, T[200] + 0.05L}};
  std::vector<TDataPoint> Objects;
  for (const TTouch& Touch : Touches)
    Objects.push_back(BesideRay(Touch.Direction, Touch.Travel, Touch.Side * (static_cast<long double>(Radius) + Offset)));
  TTrialState State = Fixture(Radius, Objects);
  if (TieToBits) {
    State.Radius = Nudged(ProbeDistanceAt(State, 0, 0, 60), Nudge);
    ComputeStartSignature(State);
  }
  ASSERT_EQ(State.StartSignature, std::string(Touches.size(), '0'));
  TPerDirection<double> Safe;
  ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(State, &Safe));
  if (TieToBits) {
    // Object 0 is entered at its touching sample exactly when its distance there is below the radius.
    if (Nudge > 0)
      EXPECT_EQ(Safe[0], T[59]);
    else
      EXPECT_GE(Safe[0], T[60]);
  }
}

constexpr double Margin = 1e-9;

INSTANTIATE_TEST_SUITE_P(
    Rays, Grazing,
    testing::Values(TGrazeCase{0.05, 0, true, 0}, TGrazeCase{0.05, 0, true, 1}, TGrazeCase{0.05, 0, true, -1},
                    TGrazeCase{0.35, 0, true, 0}, TGrazeCase{0.35, 0, true, 1}, TGrazeCase{2.5, 0, true, 0},
                    TGrazeCase{2.5, 0, true, 1}, TGrazeCase{0.05, Margin, false, 0},
                    TGrazeCase{0.05, -Margin, false, 0}, TGrazeCase{0.35, Margin * (1 + 1e-6), false, 0},
                    TGrazeCase{0.35, -Margin * (1 - 1e-6), false, 0}, TGrazeCase{2.5, Margin, false, 0},
                    TGrazeCase{2.5, -Margin, false, 0}, TGrazeCase{0.35, -1e-12, false, 0},
                    TGrazeCase{0.35, 1e-12, false, 0}, TGrazeCase{0.05, -1e-7, false, 0}));

// Objects far outside the data space, as a points file may hold them, with a
// radius near their distance: the reference's distances then round in units
// far above 1e-9, and the margin must grow with the radius to cover them.
TEST(FarObjects, SweepsAgree) {
  for (const double Far : {1e6, 3e7, 1e9, 1e12, 1e15, 1e300}) {
    for (const int Sample : {1, 112, 297, 1500}) {
      TTrialState State = Fixture(0, {{QueryX + Far, QueryY + 0.3}, {QueryX - 0.6 * Far, QueryY + 0.8 * Far},
                                      {QueryX + 2.5, QueryY - Far}, {QueryX - 0.8 * Far, QueryY - 0.6 * Far}});
      State.Radius = ProbeDistanceAt(State, 0, 180, Sample);
      ComputeStartSignature(State);
      SCOPED_TRACE("objects " + std::to_string(Far) + " away, radius at sample " + std::to_string(Sample));
      ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(State));
    }
  }
}

// Cones that wrap: objects seen just either side of direction 0, and just
// either side of 180 (where atan2 turns from 180 to -180 degrees), near enough
// to the rays to be entered, with radii that keep their cones narrow.
TEST(WrappingCones, SweepsAgree) {
  for (const double Radius : {0.05, 0.35, 1.5}) {
    std::vector<TDataPoint> Objects;
    int Direction = 0;
    for (const long double Bearing : {-0.3L, 0.3L, -4.0L, 4.6L, 359.5L, 0.0L, 180.0L, 179.7L, 180.4L, -179.9L}) {
      const long double Angle = Bearing * PiExtended / 180;
      const long double Distance = 6 + 1.7L * Direction++;
      Objects.push_back({static_cast<double>(QueryX + Distance * std::cos(Angle)),
                         static_cast<double>(QueryY + Distance * std::sin(Angle))});
    }
    SCOPED_TRACE("radius " + std::to_string(Radius));
    TTrialState State = Fixture(Radius, Objects);
    TPerDirection<double> Safe;
    ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(State, &Safe));
    EXPECT_LT(Safe[0], 10) << "the objects ahead end ray 0";
    EXPECT_LT(Safe[360], 10) << "and ray 360";
    EXPECT_LT(Safe[359], 150) << "ray 359 meets one too";
  }
}

// The k-nearest-neighbour query: the same bits from the fast sweep as from the
// literal one, which ranks every object at every probe.
TTrialState NearestFixture(int K, const std::vector<TDataPoint>& Objects) {
  TTrialState State = Fixture(0, Objects);
  State.NearestCount = K;
  ComputeStartSignature(State);
  return State;
}

struct TNearestCase {
  std::uint32_t Seed;
  int Objects;
  int K;
};

class NearestSweepsAgree : public testing::TestWithParam<TNearestCase> {};

// Random trials, and the same ones with an object on the query point, a pair
// of coincident objects (one inside, one outside the answer) and objects
// mirrored through the query point, whose distances tie up to the last bits.
TEST_P(NearestSweepsAgree, OnRandomAndCrowdedTrials) {
  const auto [Seed, Objects, K] = GetParam();
  TTrialState State = PrepareTrial(Seed, Objects, 0);
  State.NearestCount = K;
  ComputeStartSignature(State);
  ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(State));
  State.Objects[0] = {State.QueryX, State.QueryY};
  State.Objects[Objects - 1] = State.Objects[Objects / 2];
  for (int I = 1; I < Objects / 3; I += 2)
    State.Objects[I + 1] = {2 * State.QueryX - State.Objects[I].X, 2 * State.QueryY - State.Objects[I].Y};
  ComputeStartSignature(State);
  ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(State));
}

INSTANTIATE_TEST_SUITE_P(Trials, NearestSweepsAgree,
                         testing::Values(TNearestCase{1, 2, 1}, TNearestCase{2, 5, 1}, TNearestCase{3, 5, 4},
                                         TNearestCase{4, 20, 1}, TNearestCase{5, 20, 7}, TNearestCase{6, 20, 19},
                                         TNearestCase{7, 100, 1}, TNearestCase{8, 100, 10}, TNearestCase{9, 300, 2},
                                         TNearestCase{10, 300, 30}, TNearestCase{11, 1000, 5},
                                         TNearestCase{12, 5000, 100}));

// Rays along a bisector, where two objects' distances tie ideally at every
// probe and only the roundings order them; and bisectors crossed exactly at a
// sample, where the tie goes to the lower index.
TEST(NearestSweepsAgree, AlongAndAcrossBisectors) {
  const auto& T = TravelSamples();
  for (const int Direction : {0, 90, 45, 211, 360}) {
    SCOPED_TRACE("direction " + std::to_string(Direction));
    // Mirrored about the ray, near and far: the ray runs along both bisectors.
    const std::vector<TDataPoint> Along = {BesideRay(Direction, 3.25, 1.5), BesideRay(Direction, 3.25, -1.5),
                                           BesideRay(Direction, 40.5, 7), BesideRay(Direction, 40.5, -7)};
    for (const int K : {1, 2, 3}) ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(NearestFixture(K, Along)));
    // Ahead of and behind the probe of sample 37 by the same travel: equidistant there.
    for (const bool OutsideFirst : {false, true}) {
      const TDataPoint Near = BesideRay(Direction, T[37] - 1.75L, 0), Far = BesideRay(Direction, T[37] + 1.75L, 0);
      const TTrialState State = NearestFixture(1, OutsideFirst ? std::vector{Far, Near} : std::vector{Near, Far});
      TPerDirection<double> Safe;
      ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(State, &Safe));
      EXPECT_NEAR(Safe[Direction], T[37], 0.11);
    }
  }
}

}  // namespace
}  // namespace talvenor
