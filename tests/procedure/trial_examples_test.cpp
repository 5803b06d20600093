// Whole trials with the seeds of the worked examples, checked to the last bit
// and the last character.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "drawing/map.h"
#include "procedure/reports.h"
#include "trial/sweep.h"
#include "procedure/trial_procedure.h"

namespace talvenor {
namespace {

// Compared with == below, so this must be the exact double the sweep stores for a ray whose answer
// never changes. The texts show it as 150.00, but a literal 150.0 would match no direction.
constexpr double Longest = 149.99999999999577;

struct TrialRun {
  TFormControls Form;
  std::shared_ptr<const TTrialState> State;
};

// Each call builds a new form, so nothing carries over between two runs. An exception from
// RunTrial is not caught and fails the calling test.
TrialRun RunSeeded(const char* Seed, const char* Objects, const char* Radius, TSweepKind Kind = TSweepKind::Fast) {
  TrialRun Result;
  Result.Form.Edit1_random = Seed;
  Result.Form.Edit_queries = Objects;
  Result.Form.Edit_radius = Radius;
  Result.Form.SweepKind = Kind;
  FormCreate(Result.Form);
  Result.State = RunTrial(Result.Form);
  return Result;
}

// SafeDist is longer than the directions swept and its tail stays zero, so only the first
// DirectionSlots entries are counted.
int DirectionsAtMaximum(const TTrialState& State) {
  return static_cast<int>(std::count(State.SafeDist.begin(), State.SafeDist.begin() + DirectionSlots, Longest));
}

// Both sweep kinds are held to the same literals, so they must also agree with each other to the
// last bit.
class BothSweeps : public testing::TestWithParam<TSweepKind> {};

TEST_P(BothSweeps, SeedOneFiveObjectsRadiusTen) {
  TrialRun R = RunSeeded("1", "5", "10", GetParam());
  const TTrialState& S = *R.State;
  const std::vector<std::pair<double, double>> Objects = {{3.1379939522594213, 86.10484672244638},
                                                          {20.258096512407064, 27.29212671983987},
                                                          {67.16544185765088, 31.869127112440765},
                                                          {16.179546527564526, 37.22383587155491},
                                                          {42.56737674586475, 8.201215951703489}};
  ASSERT_EQ(S.ObjectCount, 5);
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(S.Objects[I].X, Objects[I].first) << I;
    EXPECT_EQ(S.Objects[I].Y, Objects[I].second) << I;
  }
  EXPECT_EQ(S.QueryX, 47.983525171875954);
  EXPECT_EQ(S.QueryY, 15.645546410232782);
  // This is the state that gave QueryY: 0x1210D4E5 / 2^32 = 0.0705693, and 10 + 80 * 0.0705693 =
  // 15.64555. Nothing is drawn after placement.
  EXPECT_EQ(R.Form.RandomState.State(), 0x1210D4E5U);
  // One character per object, '1' where the query point lies in its circle. The fifth centre is
  // 5.416 and 7.444 away along the axes, so 9.206 in all, which is under the radius of 10.
  EXPECT_EQ(S.StartSignature, "00001");

  // Each value is the last sample, in steps of 0.1, before the answer changes. In direction 0 the
  // ray leaves the fifth circle after sqrt(100 - 7.444^2) - 5.416 = 1.26, giving 1.2; in direction
  // 180 after 6.677 + 5.416 = 12.09, giving 12.0 less rounding.
  const std::vector<std::pair<int, double>> Safe = {{0, 1.2},   {45, 0.7999999999999999},  {90, 0.8999999999999999},
                                                    {180, 11.999999999999973}, {270, 15.79999999999996},
                                                    {320, 4.5}, {360, 1.2}};
  for (const auto& [Direction, Distance] : Safe) EXPECT_EQ(S.SafeDist[Direction], Distance) << Direction;
  EXPECT_EQ(DirectionsAtMaximum(S), 0);
  // The query is 9.206 from the centre of the circle it starts in, so the nearest exit is at 10 -
  // 9.206 = 0.794 and the farthest at 19.206. That is also why no direction reaches the maximum.
  EXPECT_EQ(*std::min_element(S.SafeDist.begin(), S.SafeDist.begin() + DirectionSlots), 0.7);
  EXPECT_EQ(*std::max_element(S.SafeDist.begin(), S.SafeDist.begin() + DirectionSlots), 19.200000000000003);
  EXPECT_TRUE(std::all_of(S.SafeDist.begin() + DirectionSlots, S.SafeDist.end(), [](double D) { return D == 0; }));
  EXPECT_EQ(S.Angle, 6.283185307179586);

  ASSERT_EQ(R.Form.Memo3.size(), 1U);
  EXPECT_EQ(R.Form.Memo3[0].rfind("1.20\t1.20\t1.20\t1.10\t1.10\t1.10\t1.10\t1.10\t", 0), 0U);
  EXPECT_EQ(R.Form.Memo1, (TMemoLines{"47.98\t15.65\t0.00\t0.00\t0.00", "47.98\t15.65\t6.28\t0.00\t0.00"}));
  ASSERT_EQ(R.Form.Memo5.size(), static_cast<std::size_t>(DirectionSlots));
  EXPECT_EQ(R.Form.Memo5[0], "0\t1.20");
  EXPECT_EQ(R.Form.Memo5[320], "320\t4.50");
}

TEST_P(BothSweeps, SeedTwelveThousandTenObjects) {
  TrialRun R = RunSeeded("12345", "10", "10", GetParam());
  const TTrialState& S = *R.State;
  EXPECT_EQ(S.StartSignature, "0000000000");
  const std::vector<std::pair<int, double>> Safe = {{0, 10.899999999999977}, {45, 9.799999999999981},
                                                    {90, 54.70000000000051}, {180, Longest},
                                                    {270, Longest},          {360, 10.899999999999977}};
  for (const auto& [Direction, Distance] : Safe) EXPECT_EQ(S.SafeDist[Direction], Distance) << Direction;
  EXPECT_EQ(DirectionsAtMaximum(S), 190);
  EXPECT_EQ(R.Form.Memo3[0].rfind("10.90\t11.00\t11.20\t11.40\t11.60\t11.90\t12.10\t12.50\t", 0), 0U);
  for (int Direction = 0; Direction < DirectionSlots; ++Direction) {
    // The two runs hold 4 and 186 directions, the 190 counted above. Comparing both ways also
    // fails if a direction outside them shows 150.00.
    const bool Maximal = (Direction >= 79 && Direction <= 82) || (Direction >= 126 && Direction <= 311);
    EXPECT_EQ(R.Form.Memo5[Direction] == std::to_string(Direction) + "\t150.00", Maximal) << Direction;
  }
}

TEST_P(BothSweeps, RadiusZeroReachesTheMaximumEverywhere) {
  TrialRun R = RunSeeded("7", "20", "0", GetParam());
  EXPECT_EQ(R.State->StartSignature, std::string(20, '0'));
  // A radius of zero still gives a box, one whose corners coincide. The map has 5 pixels to a
  // unit, so an X of 21.966 becomes 109.83 and is cut to 109.
  EXPECT_EQ(CircleBox(R.State->Objects[0].X, R.State->Objects[0].Y, 0), (TRect{109, 81, 109, 81}));
  EXPECT_EQ(DirectionsAtMaximum(*R.State), DirectionSlots);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, BothSweeps, testing::Values(TSweepKind::Reference, TSweepKind::Fast),
                         [](const auto& Info) { return Info.param == TSweepKind::Fast ? "Fast" : "Reference"; });

// The map's trail stops computing a ray once it has left the map; the pictures
// must still be those of the reference, which hands over every probe.
TEST(TrialExamples, BothSweepsPaintTheSameMapAndChart) {
  const std::vector<std::tuple<const char*, const char*, const char*>> Cases = {
      {"1", "5", "10"}, {"2", "0", "10"}, {"3", "12", "0.3"}, {"4", "150", "3"}, {"5", "3", "60"}};
  for (const auto& [Seed, Objects, Radius] : Cases) {
    TrialRun Reference = RunSeeded(Seed, Objects, Radius, TSweepKind::Reference);
    TrialRun Fast = RunSeeded(Seed, Objects, Radius, TSweepKind::Fast);
    EXPECT_EQ(Fast.Form.Map.Bitmap(), Reference.Form.Map.Bitmap()) << Seed;
    EXPECT_EQ(Fast.Form.Chart->Bitmap(), Reference.Form.Chart->Bitmap()) << Seed;
  }
}

TEST(TrialExamples, PlacementOfSeedsZeroAndSeven) {
  TrialRun Zero = RunSeeded("0", "1", "10");
  // The first draw from seed 0 leaves state 1, and 100 / 2^32 is this X. The second draw therefore
  // equals the first from seed 1, which is why Y here is the X of the first object in the seed 1
  // example.
  EXPECT_EQ(Zero.State->Objects[0].X, 2.3283064365386963e-08);
  EXPECT_EQ(Zero.State->Objects[0].Y, 3.1379939522594213);
  TrialRun Seven = RunSeeded("7", "0", "10");
  EXPECT_EQ(Seven.State->QueryX, 27.57276602089405);
  EXPECT_EQ(Seven.State->QueryY, 77.12477067485452);
}

TEST(TrialExamples, NoObjectsAndHugeRadiusNeverChange) {
  std::string AllMaximal;
  for (int I = 0; I < DirectionSlots; ++I) AllMaximal += "150.00\t";
  for (const char* Objects : {"0", "-3"}) {
    TrialRun R = RunSeeded("3", Objects, "10");
    EXPECT_EQ(R.State->StartSignature, "");
    EXPECT_EQ(R.Form.Memo3[0], AllMaximal);
    EXPECT_EQ(R.Form.Memo5[17], "17\t150.00");
  }
  // A ray ends at most 150 from the query and the centres lie within 0 to 100 on both axes, so a
  // probe never gets 1000 away from one and stays inside all 50 circles.
  TrialRun Huge = RunSeeded("3", "50", "1000");
  EXPECT_EQ(Huge.State->StartSignature, std::string(50, '1'));
  EXPECT_EQ(Huge.Form.Memo3[0], AllMaximal);
}

// The state is filled by hand, without the random source. The start signature has to be computed
// before the sweep, which measures how far that answer holds.
TEST(TrialExamples, AnObjectOnTheQueryPointIsInTheStartAnswer) {
  TTrialState State;
  State.Radius = 0.35;
  State.ObjectCount = 1;
  State.QueryX = 50;
  State.QueryY = 50;
  State.Objects[0] = {50, 50};
  ComputeStartSignature(State);
  EXPECT_EQ(State.StartSignature, "1");
  TNoTrail Trail;
  SweepFast(State, Trail);
  // It leaves once the probe is 0.35 away: sample 4 (0.39999999999999997) is the first.
  EXPECT_EQ(State.SafeDist[0], 0.3);
  EXPECT_EQ(State.SafeDist[123], 0.3);
}

TEST(TrialExamples, SameSeedSameTrial) {
  TrialRun First = RunSeeded("99", "300", "4");
  TrialRun Second = RunSeeded("99", "300", "4");
  EXPECT_EQ(First.State->SafeDist, Second.State->SafeDist);
  EXPECT_EQ(First.Form.Memo3, Second.Form.Memo3);
  EXPECT_EQ(First.Form.Memo1, Second.Form.Memo1);
  EXPECT_EQ(First.Form.Map.Bitmap(), Second.Form.Map.Bitmap());
}

}  // namespace
}  // namespace talvenor
