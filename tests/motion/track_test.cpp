#include "motion/track.h"

#include <gtest/gtest.h>

#include <cmath>

#include "motion_fixtures.h"
#include "region/clearance.h"

namespace talvenor {
namespace {

using namespace testing_motion;

// The wrong length by stepping: the fraction of samples at which the answer
// differs from the answer at the client's last contact position. Good to a
// step per change of either answer.
struct TSteppedWrong {
  long double Length = 0, Tolerance = 0;
};

TSteppedWrong SteppedWrong(const TTrialState& State, const TTrack& Track, TStrategy Strategy, long double Step) {
  const TStrategyRun& Run = Track.Run(Strategy);
  TSteppedWrong Result;
  std::size_t Next = 1;
  std::vector<bool> Held = AnswerAt(State, Run.Contacts[0].X, Run.Contacts[0].Y);
  const long long Steps = static_cast<long long>(Track.Path.Length / Step);
  for (long long K = 0; K < Steps; ++K) {
    const long double T = (K + 0.5L) * Step;
    while (Next < Run.Contacts.size() && Run.Contacts[Next].Travel <= T)
      Held = AnswerAt(State, Run.Contacts[Next].X, Run.Contacts[Next].Y), ++Next;
    const TPathPoint P = PointAt(Track.Path, T);
    if (AnswerAt(State, P.X, P.Y) != Held) Result.Length += Step;
  }
  Result.Tolerance = Step * (2 * Track.Events.size() + 2 * Run.Contacts.size() + 2);
  return Result;
}

int SteppedChanges(const TTrialState& State, const TPath& Path, long double Step) {
  int Changes = 0;
  std::vector<bool> Before = AnswerAt(State, Path.Vertices[0].X, Path.Vertices[0].Y);
  const long long Steps = static_cast<long long>(Path.Length / Step);
  for (long long K = 1; K <= Steps; ++K) {
    const TPathPoint P = PointAt(Path, K * Step);
    std::vector<bool> Now = AnswerAt(State, P.X, P.Y);
    Changes += Now != Before;
    Before = std::move(Now);
  }
  return Changes;
}

long double SmallestEventGap(const TTrack& Track) {
  long double Gap = Track.Path.Length;
  long double Last = 0;
  for (const TAnswerEvent& Event : Track.Events) Gap = std::min(Gap, Event.Travel - Last), Last = Event.Travel;
  return Gap;
}

struct TTrackCase {
  std::uint32_t Seed;
  int Objects;
  double Radius;
  TPathKind Kind;
};

const TTrackCase RandomTracks[] = {
    {101, 30, 10, TPathKind::Waypoint}, {2202, 60, 4, TPathKind::Walk},   {30303, 20, 15, TPathKind::Line},
    {404, 300, 2, TPathKind::Waypoint}, {5555, 12, 25, TPathKind::Walk},  {61616, 50, 6, TPathKind::Line},
    {777, 200, 1, TPathKind::Walk},     {8888, 40, 8, TPathKind::Waypoint},
};

class RandomTrack : public testing::TestWithParam<TTrackCase> {
 protected:
  void SetUp() override {
    const TTrackCase& Case = GetParam();
    Trial = SeededTrial(Case.Seed, Case.Objects, Case.Radius);
    Settings.Kind = Case.Kind;
    Settings.Length = 60;
    Track = RunTrack(*Trial.State, Trial.Random, Settings);
  }
  TSeededTrial Trial;
  TTrackSettings Settings;
  TTrack Track;
};

// The exact client contacts once at the start and then at every answer change,
// counted here by stepping along the path where the step is safely fine.
TEST_P(RandomTrack, ExactContactsAreOnePlusTheAnswerChanges) {
  constexpr long double Step = 1e-3L;
  ASSERT_GE(Track.Events.size(), 2u);
  if (SmallestEventGap(Track) < 4 * Step) GTEST_SKIP() << "two changes within a few steps";
  EXPECT_EQ(Track.Run(TStrategy::Exact).Contacts.size(), 1u + SteppedChanges(*Trial.State, Track.Path, Step));
  EXPECT_EQ(Track.Run(TStrategy::Exact).WrongLength, 0);
}

// The circle client is never wrong but within its least travel of a circle,
// contacts at least as often as the exact one, and its path between two
// contacts stays within the clearance of the first.
TEST_P(RandomTrack, CircleStaysInItsDiscs) {
  const TStrategyRun& Circle = Track.Run(TStrategy::Circle);
  EXPECT_GE(Circle.Contacts.size(), Track.Run(TStrategy::Exact).Contacts.size());
  EXPECT_LE(Circle.WrongLength, Settings.CircleLeastTravel * Track.Events.size());
  for (std::size_t K = 0; K < Circle.Contacts.size(); ++K) {
    const TContact& C = Circle.Contacts[K];
    const long double Until = K + 1 < Circle.Contacts.size() ? Circle.Contacts[K + 1].Travel : Track.Path.Length;
    const long double Disc = std::max<long double>(Clearance(*Trial.State, C.X, C.Y), 0);
    if (Until - C.Travel <= Settings.CircleLeastTravel + 1e-12L) continue;  // held by the least travel
    for (int S = 1; S <= 8; ++S) {
      const TPathPoint P = PointAt(Track.Path, C.Travel + (Until - C.Travel) * S / 8);
      EXPECT_LE(static_cast<double>(std::hypot(P.X - C.X, P.Y - C.Y)), static_cast<double>(Disc) + 1e-9) << K;
    }
    if (K + 1 < Circle.Contacts.size()) {
      const TPathPoint P = PointAt(Track.Path, Until);
      EXPECT_NEAR(static_cast<double>(std::hypot(P.X - C.X, P.Y - C.Y)), static_cast<double>(Disc), 1e-9) << K;
    }
  }
}

// Wrong lengths of star and periodic against stepping.
TEST_P(RandomTrack, WrongLengthsAgreeWithStepping) {
  for (TStrategy Strategy : {TStrategy::Star, TStrategy::Periodic, TStrategy::Circle}) {
    const TSteppedWrong Stepped = SteppedWrong(*Trial.State, Track, Strategy, 2e-3L);
    EXPECT_NEAR(static_cast<double>(Track.Run(Strategy).WrongLength), static_cast<double>(Stepped.Length),
                static_cast<double>(Stepped.Tolerance))
        << StrategyName(Strategy);
  }
}

// A periodic client is wrong from an answer change to its next contact at
// most, so at most a period per change: the wrong length shrinks with the
// period (not always from one period to a shorter one: a contact between two
// changes can take up an answer the next change undoes).
TEST_P(RandomTrack, PeriodicWrongLengthShrinksWithThePeriod) {
  long double Coarsest = 0;
  for (double Period : {8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 1.0 / 64}) {
    TTrackSettings Finer = Settings;
    Finer.Period = Period;
    const TTrack Again = RunStrategies(*Trial.State, Track.Path, Finer);
    const long double Wrong = Again.Run(TStrategy::Periodic).WrongLength;
    EXPECT_LE(Wrong, Period * Track.Events.size() + 1e-12) << "period " << Period;
    if (Period == 8.0) Coarsest = Wrong;
    if (Period < 1 && Coarsest > 0) {
      EXPECT_LT(Wrong, Coarsest) << "period " << Period;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTrack, testing::ValuesIn(RandomTracks));

// A decimal period counts as it reads: 1 + the whole number of periods in the
// length, worked out in integer tenths; a contact at the end lies exactly there.
TEST(PeriodicClient, ContactsAtEveryPeriod) {
  auto State = Scene(10, {{50, 50}});
  const std::pair<int, int> LengthAndPeriodInTenths[] = {{1000, 10}, {1000, 3},    {1000, 70}, {1000, 1000},
                                                         {1000, 1500}, {1000, 1}, {1000, 335}, {10, 1}};
  for (const auto& [LengthTenths, PeriodTenths] : LengthAndPeriodInTenths) {
    const double Length = LengthTenths / 10.0, Period = PeriodTenths / 10.0;
    TTrackSettings Settings;
    Settings.Period = Period;
    const TTrack Track = RunStrategies(*State, Polyline({{0, 0}, {Length, 0}}), Settings);
    const TStrategyRun& Run = Track.Run(TStrategy::Periodic);
    const std::size_t Contacts = 1 + LengthTenths / PeriodTenths;
    ASSERT_EQ(Run.Contacts.size(), Contacts) << "period " << Period << " length " << Length;
    const long double Last = LengthTenths % PeriodTenths == 0 ? Length : (Contacts - 1) * static_cast<long double>(Period);
    EXPECT_EQ(Run.Contacts.back().Travel, Last) << "period " << Period << " length " << Length;
  }
  for (double Period : {0.0, -1.0}) {
    TTrackSettings Settings;
    Settings.Period = Period;
    EXPECT_EQ(RunStrategies(*State, Polyline({{0, 0}, {100, 0}}), Settings).Run(TStrategy::Periodic).Contacts.size(), 1u)
        << "period " << Period << " contacts only at the start";
  }
}

// With nothing to meet, the zone clients hold one zone for the whole path.
TEST(EmptySpace, OneContactEach) {
  std::unique_ptr<TTrialState> Scenes[] = {Scene(10, {}), Scene(10, {})};
  Scenes[1]->ObjectCount = -3;
  for (const auto& State : Scenes)
    for (TPathKind Kind : {TPathKind::Line, TPathKind::Waypoint, TPathKind::Walk}) {
      TRandomSource Random;
      Random.Seed(3);
      TTrackSettings Settings;
      Settings.Kind = Kind;
      Settings.Period = 30;
      const TTrack Track = RunTrack(*State, Random, Settings);
      EXPECT_TRUE(Track.Events.empty());
      for (TStrategy Strategy : {TStrategy::Exact, TStrategy::Circle, TStrategy::Star})
        EXPECT_EQ(Track.Run(Strategy).Contacts.size(), 1u) << StrategyName(Strategy) << ' ' << PathKindName(Kind);
      EXPECT_EQ(Track.Run(TStrategy::Periodic).Contacts.size(), 4u);  // at 0, 30, 60 and 90
      for (TStrategy Strategy : Strategies) EXPECT_EQ(Track.Run(Strategy).WrongLength, 0);
    }
}

TEST(OneCircle, CrossedOnceMeansTwoExactContacts) {
  auto State = Scene(10.5, {{50, 50}});
  const TTrack Track = RunStrategies(*State, Polyline({{50, 50}, {90, 50}, {90, 10}}), TTrackSettings{});
  const TStrategyRun& Exact = Track.Run(TStrategy::Exact);
  ASSERT_EQ(Exact.Contacts.size(), 2u);
  EXPECT_NEAR(static_cast<double>(Exact.Contacts[1].Travel), 10.5, 1e-13);
  EXPECT_NEAR(Exact.Contacts[1].X, 60.5, 1e-13);
  EXPECT_EQ(Exact.Contacts[1].Y, 50);
  EXPECT_GE(Track.Run(TStrategy::Circle).Contacts.size(), 2u);
  EXPECT_GE(Track.Run(TStrategy::Star).Contacts.size(), 2u);
  // Periodic at 0, 1, ..., 80: wrong from 10.5 to 11 only.
  EXPECT_EQ(Track.Run(TStrategy::Periodic).Contacts.size(), 81u);
  EXPECT_NEAR(static_cast<double>(Track.Run(TStrategy::Periodic).WrongLength), 0.5, 1e-13);
}

// The star reaches past a small object between two of its rays: the client
// walks through that object's circle holding the old answer.
TEST(StarClient, WrongWhereThePolygonReachesPastTheRegion) {
  // Rays 0 and 1 degree pass below and above an object at (30, 0.25) of radius 0.1.
  auto State = Scene(0.1, {{30, 50.25}}, 10, 50);
  const TTrack Track = RunStrategies(*State, Polyline({{10, 50}, {10, 50.25}, {60, 50.25}}), TTrackSettings{});
  const TStrategyRun& Star = Track.Run(TStrategy::Star);
  ASSERT_EQ(Track.Events.size(), 2u);
  EXPECT_NEAR(static_cast<double>(Star.WrongLength), 0.2, 1e-12);
  EXPECT_EQ(Track.Run(TStrategy::Exact).Contacts.size(), 3u);
}

TEST(Track, TheSameTrialGivesTheSameTrack) {
  TSeededTrial Trial = SeededTrial(2024, 300, 5);
  TTrackSettings Settings;
  const TTrack A = RunTrack(*Trial.State, Trial.Random, Settings), B = RunTrack(*Trial.State, Trial.Random, Settings);
  TRandomSource Random = Trial.Random;
  const TPath Path = MakePath(Settings.Kind, Trial.State->QueryX, Trial.State->QueryY, 100, 5, Random);
  ASSERT_EQ(A.Path.Vertices.size(), Path.Vertices.size());
  for (std::size_t K = 0; K < Path.Vertices.size(); ++K) {
    EXPECT_EQ(A.Path.Vertices[K].X, Path.Vertices[K].X);
    EXPECT_EQ(A.Path.Vertices[K].Y, Path.Vertices[K].Y);
  }
  for (TStrategy Strategy : Strategies) {
    ASSERT_EQ(A.Run(Strategy).Contacts.size(), B.Run(Strategy).Contacts.size());
    EXPECT_EQ(A.Run(Strategy).WrongLength, B.Run(Strategy).WrongLength);
  }
}

// A path reflects at the data space's border, so it starts only from a query
// point inside it (border included); one outside is refused, not followed.
TEST(Track, StartsOnlyFromAQueryPointInTheDataSpace) {
  struct TCase {
    double X, Y;
    bool Refused;
  };
  const TCase Cases[] = {{0, 0, false}, {100, 100, false}, {50, 0, false}, {150, 50, true},
                         {-0x1p-1074, 50, true}, {50, 1e15, true}, {1e18, 1e18, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.X) + ", " + std::to_string(C.Y));
    const TTrialState State = HandPlacedTrial({{50, 60}}, C.X, C.Y, 5);
    TRandomSource Random;
    Random.Seed(3);
    if (C.Refused) {
      EXPECT_THROW(RunTrack(State, Random, TTrackSettings{}), EOutOfRange);
    } else {
      EXPECT_NO_THROW(RunTrack(State, Random, TTrackSettings{}));
    }
  }
}

}  // namespace
}  // namespace talvenor
