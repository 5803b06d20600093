// The star client's sweep of the objects near a contact against the whole
// trial's fast sweep from the same position: along seeded paths (contacts
// close together), after jumps across the space (the first box too small),
// at the border and in empty corners (rays that reach the end).

#include "motion/star_sweeper.h"

#include <gtest/gtest.h>

#include "motion/track.h"
#include "tests/scenarios/scenarios.h"

#include "motion_fixtures.h"

namespace talvenor {
namespace {

using TCase = testing_motion::TTrialCase;

class StarSweeperCase : public testing::TestWithParam<TCase> {};

TEST_P(StarSweeperCase, GivesTheWholeTrialsSweepFromEveryPosition) {
  const TCase C = GetParam();
  TSeededTrial Trial = SeededTrial(C.Seed, C.Objects, C.Radius);
  const TTrialState& State = *Trial.State;
  const TTrack Track = RunTrack(State, Trial.Random, {TPathKind::Waypoint, 40});
  std::vector<TDataPoint> Positions;
  for (const TContact& Contact : Track.Run(TStrategy::Star).Contacts) Positions.push_back({Contact.X, Contact.Y});
  for (const TDataPoint& Far : {TDataPoint{0, 0}, TDataPoint{100, 37.5}, TDataPoint{0.25, 99.75}, TDataPoint{50, 50}})
    Positions.push_back(Far);
  Positions.push_back(State.Objects[0]);  // on an object: its circle all around
  TStarSweeper Sweeper(State);
  for (const TDataPoint& P : Positions) {
    const TTrialState Expected = SweptTrialAt(State, P);
    const TStarZone Zone = Sweeper.ZoneAt(P.X, P.Y);
    SCOPED_TRACE("at " + std::to_string(P.X) + ", " + std::to_string(P.Y));
    for (int D = 0; D <= DirectionCountValue; ++D) ASSERT_EQ(Zone.Reach[D], Expected.SafeDist[D]) << "direction " << D;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StarSweeperCase,
                         testing::Values(TCase{5, 2000, 8}, TCase{9, 2000, 2}, TCase{13, 200, 0.5}, TCase{21, 30, 12},
                                         TCase{34, 1000, 0.05}));

}  // namespace
}  // namespace talvenor
