/*
 * Computes scenes from an explorer model's input and holds them against the same trial worked out
 * by other routes. The model is built from a seeded or hand-placed trial, edited, and its input
 * handed to ComputeExplorerScene; the expected side sweeps a trial at the same query, and brute
 * force over the objects confirms the answer and clearance. Later tests cover the optional parts,
 * a trial whose region is refused, and a computation stopped part-way.
 */
#include "explorer/explorer_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>

#include "explorer/explorer_model.h"
#include "region/region_report.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"
#include "trial/travel_samples.h"
#include "trial/trail_sink.h"

namespace talvenor {
namespace {

struct TMovedQuery {
  std::uint32_t Seed;
  int Objects;
  double Radius;
  TDataPoint Query;
};

class ExplorerSceneTest : public testing::TestWithParam<TMovedQuery> {};

TEST_P(ExplorerSceneTest, IsTheTrialOfTheMovedQuery) {
  const TMovedQuery Case = GetParam();
  const TSeededTrial Trial = SeededTrial(Case.Seed, Case.Objects, Case.Radius);
  TExplorerModel Model(*Trial.State, Trial.Random);
  Model.SetQuery(Case.Query);
  const std::optional<TExplorerScene> Scene = ComputeExplorerScene(Model.Input());
  ASSERT_TRUE(Scene);

  // The region line is compared as text, so every figure printed in it has to agree, and the
  // expected one is built from a trial that never passed through the model.
  const TTrialState Expected = SweptTrialAt(*Trial.State, Case.Query);
  EXPECT_EQ(ExplorerRegionLine(*Scene), RegionLine(1, Expected, ComputeSafeRegion(Expected)));
  EXPECT_EQ(Scene->State->SafeDist, Expected.SafeDist);

  // The answer and the clearance by brute force over the objects.
  std::vector<int> Answer;
  // Clearance is the distance the query can move before it meets a circle: with radius 8, objects
  // 7 and 11 away leave 1 and 3, so 1. Starting from MaxTravel caps it and gives the result when
  // there are no objects.
  long double Clearance = MaxTravel;
  for (int I = 0; I < Case.Objects; ++I) {
    const TDataPoint& Object = Trial.State->Objects[I];
    const long double Distance = std::hypot(static_cast<long double>(Object.X) - Case.Query.X,
                                            static_cast<long double>(Object.Y) - Case.Query.Y);
    if (Distance < Case.Radius) Answer.push_back(I);
    Clearance = std::min(Clearance, std::fabs(Distance - Case.Radius));
  }
  EXPECT_EQ(Scene->Answer, Answer);
  EXPECT_NEAR(Scene->Region.Clearance, static_cast<double>(Clearance), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Queries, ExplorerSceneTest,
                         testing::Values(TMovedQuery{3, 200, 8, {41.5, 57.25}},    // a cell among many circles
                                         TMovedQuery{11, 40, 20, {0, 0}},          // the data space's corner
                                         TMovedQuery{29, 1000, 1.5, {73, 12.5}},   // a small radius, crowded
                                         TMovedQuery{5, 0, 10, {50, 50}}));        // no objects: the whole reach

struct TMovedNearestQuery {
  std::uint32_t Seed;
  int Objects;
  int K;
  TDataPoint Query;
};

class ExplorerNearestSceneTest : public testing::TestWithParam<TMovedNearestQuery> {};

TEST_P(ExplorerNearestSceneTest, IsTheCellOfTheMovedQuery) {
  const TMovedNearestQuery Case = GetParam();
  const TSeededTrial Trial = SeededTrial(Case.Seed, Case.Objects, 10);
  TExplorerModel Model(*Trial.State, Trial.Random);
  Model.SetNearestCount(Case.K);
  Model.SetQuery(Case.Query);
  const std::optional<TExplorerScene> Scene = ComputeExplorerScene(Model.Input());
  ASSERT_TRUE(Scene && Scene->Cell);

  // Only the trial carries K to the sweep and to ComputeNearestCell, so it is set on the copy
  // before either runs.
  TTrialState Placed = *Trial.State;
  Placed.NearestCount = Case.K;
  const TTrialState Expected = SweptTrialAt(Placed, Case.Query);
  const TNearestCell Cell = ComputeNearestCell(Expected);
  EXPECT_EQ(ExplorerRegionLine(*Scene), NearestCellLine(1, Expected, Cell));
  EXPECT_EQ(Scene->State->SafeDist, Expected.SafeDist);
  EXPECT_EQ(Scene->Cell->Guards, Cell.Guards);
  EXPECT_EQ(Scene->Region.Loops.size(), 0U);  // the range region is not computed

  // The answer by brute force: the K objects of least distance, ties to the lower index.
  std::vector<std::pair<long double, int>> ByDistance;
  for (int I = 0; I < Case.Objects; ++I) {
    const TDataPoint& Object = Trial.State->Objects[I];
    ByDistance.emplace_back(std::hypot(static_cast<long double>(Object.X) - Case.Query.X,
                                       static_cast<long double>(Object.Y) - Case.Query.Y),
                            I);
  }
  // Pairs order by distance first and index second, which is the tie rule itself; the second sort
  // below puts the answer in index order, as the scene lists it.
  std::sort(ByDistance.begin(), ByDistance.end());
  std::vector<int> Answer;
  for (int I = 0; I < Case.K; ++I) Answer.push_back(ByDistance[I].second);
  std::sort(Answer.begin(), Answer.end());
  EXPECT_EQ(Scene->Answer, Answer);
  // A move of d changes each distance by at most d, so the last object inside and the first
  // outside cannot change places before half their gap: 4 and 5 give 0.5. Index K exists only
  // while K is less than the object count, which the cases keep to.
  const long double Gap = (ByDistance[Case.K].first - ByDistance[Case.K - 1].first) / 2;
  EXPECT_NEAR(SceneClearance(*Scene), static_cast<double>(std::min<long double>(Gap, MaxTravel)), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Queries, ExplorerNearestSceneTest,
                         testing::Values(TMovedNearestQuery{3, 200, 1, {41.5, 57.25}},  // the Voronoi cell
                                         TMovedNearestQuery{11, 40, 5, {0, 0}},         // the data space's corner
                                         TMovedNearestQuery{29, 500, 12, {73, 12.5}},   // a larger K, crowded
                                         TMovedNearestQuery{7, 3, 2, {50, 50}}));       // K one less than the objects

TEST(ExplorerScene, ComputesTheCostlyPartsOnlyWhenAskedFor) {
  const TSeededTrial Trial = SeededTrial(17, 150, 9);
  TExplorerModel Model(*Trial.State, Trial.Random);
  const std::optional<TExplorerScene> Plain = ComputeExplorerScene(Model.Input());
  ASSERT_TRUE(Plain);
  EXPECT_FALSE(Plain->Boundaries);
  EXPECT_FALSE(Plain->Track);

  Model.SetPart(&TExplorerInput::WithExactEnds, true);
  Model.SetPart(&TExplorerInput::WithTrack, true);
  const std::optional<TExplorerScene> Full = ComputeExplorerScene(Model.Input());
  ASSERT_TRUE(Full && Full->Boundaries && Full->Track);
  // The query was not moved, so the seeded trial itself gives the expected values. The track also
  // needs the same random source and the default settings, which the model's input still has.
  const TPerDirection<TBoundary> Ends = ExactBoundaries(*Trial.State);
  const TTrack Track = RunTrack(*Trial.State, Trial.Random, TTrackSettings{});
  for (int Direction = 0; Direction < DirectionSlots; ++Direction) {
    EXPECT_EQ((*Full->Boundaries)[Direction].Distance, Ends[Direction].Distance) << Direction;
    EXPECT_EQ((*Full->Boundaries)[Direction].Object, Ends[Direction].Object) << Direction;
  }
  for (int Client = 0; Client < StrategyCount; ++Client)
    EXPECT_EQ(Full->Track->Runs[Client].Contacts.size(), Track.Runs[Client].Contacts.size()) << Client;
}

TEST(ExplorerScene, ATrialBeyondTheRegionsBoundsShowsWhyAndSavesNoFigures) {
  // The query lies on object 0, at distance 0, so even a radius of 1e-12 has it in the answer. The
  // radius is too small for the region, yet a scene comes back with the reason in Refusal; asking
  // for the region line is what throws.
  TExplorerModel Model(HandPlacedTrial({{50, 50}, {20, 70}}, 50, 50, 1e-12), TRandomSource{});
  Model.SetPart(&TExplorerInput::WithTrack, true);
  const std::optional<TExplorerScene> Scene = ComputeExplorerScene(Model.Input());
  ASSERT_TRUE(Scene);
  EXPECT_NE(Scene->Refusal.find("radius 1e-12"), std::string::npos) << Scene->Refusal;
  EXPECT_TRUE(Scene->Track) << "the track's clients need no area";
  EXPECT_EQ(Scene->Answer, (std::vector<int>{0})) << "the answer is still shown";
  EXPECT_THROW(ExplorerRegionLine(*Scene), EOutOfRange);
}

TEST(ExplorerScene, StopsWhenNoLongerWanted) {
  const TSeededTrial Trial = SeededTrial(17, 150, 9);
  TExplorerModel Model(*Trial.State, Trial.Random);
  Model.SetPart(&TExplorerInput::WithTrack, true);
  int Asked = 0;
  // The callback says yes once and no the second time; the empty result shows that a stopped
  // computation hands out no half-made scene.
  EXPECT_FALSE(ComputeExplorerScene(Model.Input(), [&] { return ++Asked < 2; }));
  EXPECT_EQ(Asked, 2);  // it stopped at the second stage and asked no more
}

}  // namespace
}  // namespace talvenor
