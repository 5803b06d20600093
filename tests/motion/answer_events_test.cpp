#include "motion/answer_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "motion_fixtures.h"

namespace talvenor {
namespace {

using namespace testing_motion;

std::vector<TAnswerEvent> EventsOf(const TTrialState& State, const TPath& Path) {
  return AnswerEvents(TrialObjectGrid(State), Path);
}

TEST(AnswerEvents, HandPlacedCrossings) {
  struct TCase {
    const char* What;
    double Radius;
    std::initializer_list<TDataPoint> Objects;
    std::initializer_list<TDataPoint> Vertices;
    std::vector<std::pair<double, bool>> Expected;  // travel, enters
  };
  const TCase Cases[] = {
      {"from the centre out, once", 10, {{50, 50}}, {{50, 50}, {80, 50}}, {{10, false}}},
      {"through a circle", 10, {{50, 50}}, {{20, 50}, {80, 50}}, {{20, true}, {40, false}}},
      {"a chord off the centre", 5, {{50, 50}}, {{40, 53}, {60, 53}}, {{6, true}, {14, false}}},
      {"touching does not cross", 10, {{50, 50}}, {{40, 60}, {60, 60}}, {}},
      {"radius 0 never crosses", 0, {{50, 50}}, {{40, 50}, {60, 50}}, {}},
      {"in at a turn, out on the next leg", 10, {{50, 50}}, {{30, 50}, {45, 50}, {45, 80}},
       {{10, true}, {15 + std::sqrt(75.0), false}}},
      {"two objects, in order of travel", 2, {{70, 50}, {60, 50}}, {{50, 50}, {80, 50}},
       {{8, true}, {12, false}, {18, true}, {22, false}}},
      {"ends inside", 10, {{50, 50}}, {{30, 50}, {45, 50}}, {{10, true}}},
      // d^2 < r^2 in extended holds here, but the distance rounds to the radius:
      // the trial's answer leaves the object out, so leaving never changes it.
      {"on the circle as the trial rounds it", 10, {{59.999966640573547, 50.025829971277524}}, {{50, 50}, {40, 50}}, {}},
  };
  for (const TCase& Case : Cases) {
    auto State = Scene(Case.Radius, Case.Objects);
    const std::vector<TAnswerEvent> Events = EventsOf(*State, Polyline(Case.Vertices));
    ASSERT_EQ(Events.size(), Case.Expected.size()) << Case.What;
    for (std::size_t K = 0; K < Events.size(); ++K) {
      EXPECT_NEAR(static_cast<double>(Events[K].Travel), Case.Expected[K].first, 1e-12) << Case.What << " event " << K;
      EXPECT_EQ(Events[K].Enters, Case.Expected[K].second) << Case.What << " event " << K;
    }
  }
}

// A circle of huge radius reaching the data space from far away, crossed
// square on by a leg: its one event lies where the leg meets it, to about
// 2^-63 (|A - O|^2 + R^2) / R units of travel (answer_events.cpp).
TEST(AnswerEvents, FarCirclesOfHugeRadiiAreCrossedWhereTheyMeetTheLeg) {
  for (const double R : {1e6, 0x1p40, 0x1p56}) {
    auto State = Scene(R, {{64 + R, 50}});
    const std::vector<TAnswerEvent> Events = EventsOf(*State, Polyline({{24, 50}, {84, 50}}));
    ASSERT_EQ(Events.size(), 1u) << R;
    EXPECT_TRUE(Events[0].Enters);
    const long double From = 40 + R;  // the leg's start from the object's centre
    EXPECT_NEAR(static_cast<double>(Events[0].Travel), 40, static_cast<double>(0x1p-63L * (From * From + R * R) / R) + 1e-13) << R;
  }
}

// Independent count: step along the path at a fine step and count where the
// answer, evaluated object by object, differs from the step before. Valid
// where every two events lie more than a few steps apart, which each case checks.
TEST(AnswerEvents, AgreeWithAnswersSteppedAlongThePath) {
  struct TCase {
    std::uint32_t Seed;
    int Objects;
    double Radius;
    TPathKind Kind;
  };
  const TCase Cases[] = {{11, 40, 8, TPathKind::Waypoint},  {2222, 60, 3, TPathKind::Walk}, {333, 25, 15, TPathKind::Line},
                         {40004, 100, 2, TPathKind::Waypoint}, {505, 10, 30, TPathKind::Walk}, {6006, 80, 5, TPathKind::Line}};
  constexpr long double Step = 1e-3L;
  int Checked = 0;
  for (const TCase& Case : Cases) {
    TSeededTrial Trial = SeededTrial(Case.Seed, Case.Objects, Case.Radius);
    const TPath Path = MakePath(Case.Kind, Trial.State->QueryX, Trial.State->QueryY, 40, 5, Trial.Random);
    const std::vector<TAnswerEvent> Events = EventsOf(*Trial.State, Path);
    ASSERT_FALSE(Events.empty()) << "seed " << Case.Seed;
    long double Gap = Events.front().Travel;
    for (std::size_t K = 1; K < Events.size(); ++K) Gap = std::min(Gap, Events[K].Travel - Events[K - 1].Travel);
    if (Gap < 4 * Step) continue;  // too close to count by stepping
    ++Checked;
    int Changes = 0;
    std::vector<bool> Before = AnswerAt(*Trial.State, Path.Vertices[0].X, Path.Vertices[0].Y);
    const long long Steps = static_cast<long long>(Path.Length / Step);
    for (long long K = 1; K <= Steps; ++K) {
      const TPathPoint P = PointAt(Path, K * Step);
      std::vector<bool> Now = AnswerAt(*Trial.State, P.X, P.Y);
      Changes += Now != Before;
      Before = std::move(Now);
    }
    EXPECT_EQ(static_cast<int>(Events.size()), Changes) << "seed " << Case.Seed;
    // Each event lies on its object's circle.
    for (const TAnswerEvent& Event : Events) {
      const TPathPoint P = PointAt(Path, Event.Travel);
      const TDataPoint& O = Trial.State->Objects[Event.Object];
      EXPECT_NEAR(static_cast<double>(std::hypot(P.X - O.X, P.Y - O.Y)), Case.Radius, 1e-11) << "seed " << Case.Seed;
    }
  }
  EXPECT_GE(Checked, 4);
}

// However close a vertex lies to a circle, each object's events alternate,
// beginning with the flag at the start and ending with the flag at the end.
TEST(AnswerEvents, AlternatePerObjectWhateverTheVertices) {
  auto State = Scene(10, {{50, 50}});
  const double Near = std::nextafter(60.0, 0.0), Far = std::nextafter(60.0, 100.0);
  const std::initializer_list<TDataPoint> Paths[] = {
      {{50, 50}, {60, 50}, {50, 50}},  {{50, 50}, {Near, 50}, {55, 58}},  {{70, 50}, {Far, 50}, {60, 50}, {40, 50}},
      {{60, 50}, {50, 60}, {60, 50}},  {{40, 50}, {60, 50}, {Near, 50}, {Far, 50}, {70, 50}},
  };
  for (const auto& Vertices : Paths) {
    const TPath Path = Polyline(Vertices);
    bool In = InAnswerAt(*State, 0, Path.Vertices.front().X, Path.Vertices.front().Y);
    for (const TAnswerEvent& Event : EventsOf(*State, Path)) {
      EXPECT_NE(Event.Enters, In);
      In = Event.Enters;
    }
    EXPECT_EQ(In, InAnswerAt(*State, 0, Path.Vertices.back().X, Path.Vertices.back().Y));
  }
}

// The stream gives what one sort of every leg's events gives: ordered by
// travel, then object, an object's events at one travel in path order (a
// crossing clamped to the vertex two legs share, whose events may come from
// both). Each leg's events are found on a path of that leg alone.
TEST(AnswerEvents, StreamOrdersAsOneSortOfEveryLeg) {
  std::vector<std::pair<std::unique_ptr<TTrialState>, TPath>> Cases;
  for (std::uint32_t Seed : {3u, 14u, 159u}) {
    TSeededTrial Trial = SeededTrial(Seed, 300, 3);
    TPath Path = MakePath(TPathKind::Walk, Trial.State->QueryX, Trial.State->QueryY, 60, 0.5, Trial.Random);
    Cases.emplace_back(std::move(Trial.State), std::move(Path));
  }
  // Vertices on the circles: each crossing there is an event of both legs' ends.
  Cases.emplace_back(Scene(10, {{50, 50}, {70, 50}, {60, 40}}), Polyline({{40, 50}, {60, 50}, {60, 50}, {80, 50}, {60, 50}, {50, 40}}));
  for (const auto& [State, Path] : Cases) {
    const TObjectGrid Grid = TrialObjectGrid(*State);
    std::vector<TAnswerEvent> Expected;
    for (int Leg = 0; Leg < Path.LegCount(); ++Leg) {
      TPath One;
      One.Vertices = {Path.Vertices[Leg], Path.Vertices[Leg + 1]};
      One.Travel = {Path.Travel[Leg], Path.Travel[Leg + 1]};
      One.Length = Path.Length;
      const std::vector<TAnswerEvent> Events = AnswerEvents(Grid, One);
      Expected.insert(Expected.end(), Events.begin(), Events.end());
    }
    std::stable_sort(Expected.begin(), Expected.end(), [](const TAnswerEvent& P, const TAnswerEvent& Q) {
      return P.Travel != Q.Travel ? P.Travel < Q.Travel : P.Object < Q.Object;
    });
    const std::vector<TAnswerEvent> Streamed = AnswerEvents(Grid, Path);
    ASSERT_EQ(Streamed.size(), Expected.size());
    EXPECT_GT(Streamed.size(), 5u) << Path.LegCount() << " legs";
    for (std::size_t K = 0; K < Streamed.size(); ++K) {
      EXPECT_EQ(Streamed[K].Travel, Expected[K].Travel) << K;
      EXPECT_EQ(Streamed[K].Object, Expected[K].Object) << K;
      EXPECT_EQ(Streamed[K].Enters, Expected[K].Enters) << K;
    }
  }
}

}  // namespace
}  // namespace talvenor
