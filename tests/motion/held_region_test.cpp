// The region a client holds, built from the objects near its contact, against
// the region of the whole trial at the same position with the same answer:
// at every exact contact of seeded tracks, where the position lies on the
// circle just crossed, and at sparse radii whose empty answers bound nothing.

#include "motion/held_region.h"

#include <gtest/gtest.h>

#include <cstring>

#include "motion/answer_events.h"
#include "motion/track.h"
#include "tests/scenarios/scenarios.h"

#include "motion_fixtures.h"

namespace talvenor {
namespace {

using TCase = testing_motion::TTrialCase;

bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

class HeldRegionCase : public testing::TestWithParam<TCase> {};

TEST_P(HeldRegionCase, IsTheWholeTrialsRegionAtEveryExactContact) {
  const TCase C = GetParam();
  TSeededTrial Trial = SeededTrial(C.Seed, C.Objects, C.Radius);
  const TTrialState& State = *Trial.State;
  const TTrack Track = RunTrack(State, Trial.Random, {TPathKind::Waypoint, 30});
  const TObjectGrid Grid = TrialObjectGrid(State);
  THeldRegion Held(State, Grid);
  TTrialState Whole = State;
  std::vector<char> Flags(static_cast<std::size_t>(State.UsedObjects()));
  for (int I = 0; I < State.UsedObjects(); ++I) Flags[I] = InAnswerAt(State, I, State.QueryX, State.QueryY);
  std::int64_t Size = std::count(Flags.begin(), Flags.end(), 1);
  std::size_t Next = 0;
  for (const TContact& Contact : Track.Run(TStrategy::Exact).Contacts) {
    for (; Next < Track.Events.size() && Track.Events[Next].Travel <= Contact.Travel; ++Next) {
      Flags[Track.Events[Next].Object] = Track.Events[Next].Enters;
      Size += Track.Events[Next].Enters ? 1 : -1;
    }
    Whole.QueryX = Contact.X;
    Whole.QueryY = Contact.Y;
    Whole.StartSignature.assign(Flags.size(), '0');
    for (std::size_t I = 0; I < Flags.size(); ++I)
      if (Flags[I]) Whole.StartSignature[I] = '1';
    const TSafeRegion Expected = ComputeSafeRegion(Whole);
    const TSafeRegion Region = Held.At(Contact.X, Contact.Y, Flags, Size);
    SCOPED_TRACE("contact at travel " + std::to_string(static_cast<double>(Contact.Travel)));
    EXPECT_EQ(Region.Guards, Expected.Guards);
    EXPECT_EQ(Region.Holes, Expected.Holes);
    EXPECT_EQ(Region.Loops.size(), Expected.Loops.size());
    EXPECT_TRUE(SameBits(Region.Area, Expected.Area)) << Region.Area << " " << Expected.Area;
    EXPECT_TRUE(SameBits(Region.Clearance, Expected.Clearance)) << Region.Clearance << " " << Expected.Clearance;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HeldRegionCase,
                         testing::Values(TCase{3, 1000, 6}, TCase{17, 2000, 3}, TCase{29, 400, 15}, TCase{41, 300, 1},
                                         TCase{58, 60, 30}));

}  // namespace
}  // namespace talvenor
