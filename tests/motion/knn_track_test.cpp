// Moving clients of the kNN query against a brute-force ranking of every
// object at closely spaced points of the path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "motion/knn_events.h"
#include "motion/track.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

// The K nearest objects at a point, by a full sort of extended distances (ties to the lower index).
std::vector<char> BruteAnswer(const TTrialState& State, TPathPoint P) {
  std::vector<long double> Distance;
  for (int I = 0; I < State.UsedObjects(); ++I) Distance.push_back(std::hypot(P.X - State.Objects[I].X, P.Y - State.Objects[I].Y));
  std::vector<int> Order(Distance.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::sort(Order.begin(), Order.end(), [&](int A, int B) { return Distance[A] < Distance[B] || (Distance[A] == Distance[B] && A < B); });
  std::vector<char> Flags(Distance.size(), 0);
  for (int Slot = 0; Slot < State.NearestCount; ++Slot) Flags[Order[Slot]] = 1;
  return Flags;
}

TEST(NearestTrack, EventsAndExactContactsMatchABruteForceRecount) {
  constexpr long double Step = 0.004L;
  int Compared = 0;
  for (std::uint32_t Seed = 1; Seed <= 10; ++Seed) {
    TSeededTrial Trial = SeededTrial(Seed, 8 + static_cast<int>(Seed * 5 % 25), 0);
    TTrialState& State = *Trial.State;
    State.NearestCount = 1 + static_cast<int>(Seed % 4);
    ComputeStartSignature(State);
    const TTrack Track = RunTrack(State, Trial.Random, {TPathKind::Waypoint, 30});
    SCOPED_TRACE("seed " + std::to_string(Seed));
    // Replaying the events gives the brute-force answer at every sample off them;
    // the brute-force answer's changes between samples are the exact client's contacts.
    std::vector<char> Flags = NearestAnswerAt(State, State.QueryX, State.QueryY);
    std::vector<char> Previous = BruteAnswer(State, PointAt(Track.Path, 0));
    ASSERT_EQ(Previous, Flags);
    std::size_t Next = 0;
    int Changes = 0;
    long double Closest = 1;  // of two distinct event travels
    for (std::size_t E = 1; E < Track.Events.size(); ++E)
      if (Track.Events[E].Travel > Track.Events[E - 1].Travel) Closest = std::min(Closest, Track.Events[E].Travel - Track.Events[E - 1].Travel);
    for (long double Travel = Step / 2; Travel < Track.Path.Length; Travel += Step) {
      for (; Next < Track.Events.size() && Track.Events[Next].Travel <= Travel; ++Next)
        Flags[Track.Events[Next].Object] = Track.Events[Next].Enters ? 1 : 0;
      const bool NearEvent = (Next < Track.Events.size() && Track.Events[Next].Travel - Travel < 1e-9L) ||
                             (Next > 0 && Travel - Track.Events[Next - 1].Travel < 1e-9L);
      const std::vector<char> Brute = BruteAnswer(State, PointAt(Track.Path, Travel));
      if (!NearEvent) {
        ASSERT_EQ(Brute, Flags) << "at travel " << static_cast<double>(Travel);
        ++Compared;
      }
      Changes += Brute != Previous;
      Previous = Brute;
    }
    const std::size_t Contacts = Track.Run(TStrategy::Exact).Contacts.size();
    if (Closest > Step) {
      EXPECT_EQ(Contacts, static_cast<std::size_t>(Changes) + 1);
    } else {
      EXPECT_LE(static_cast<std::size_t>(Changes) + 1, Contacts);
    }
    // Every contact sends the K objects of the answer; the exact client's also its cell's guards.
    for (TStrategy Strategy : {TStrategy::Circle, TStrategy::Star, TStrategy::Periodic})
      EXPECT_EQ(Track.Run(Strategy).ObjectsSent,
                static_cast<std::int64_t>(Track.Run(Strategy).Contacts.size()) * State.NearestCount);
    EXPECT_GE(Track.Run(TStrategy::Exact).ObjectsSent, static_cast<std::int64_t>(Contacts) * (State.NearestCount + 2));
    EXPECT_EQ(Track.Run(TStrategy::Exact).WrongLength, 0);
    EXPECT_LT(Track.Run(TStrategy::Circle).WrongLength, 1e-3) << "the (d_K+1 - d_K)/2 disc keeps the answer";
  }
  EXPECT_GT(Compared, 50000);
}

// The range query's periodic client sends the objects within the radius at each contact.
TEST(RangeTrack, ObjectsSentAreTheAnswersAtTheContacts) {
  TSeededTrial Trial = SeededTrial(5, 300, 6);
  const TTrack Track = RunTrack(*Trial.State, Trial.Random, {TPathKind::Waypoint, 40});
  const TTrialState& State = *Trial.State;
  std::int64_t Sent = 0;
  for (const TContact& Contact : Track.Run(TStrategy::Periodic).Contacts)
    for (int I = 0; I < State.UsedObjects(); ++I)
      Sent += std::hypot(Contact.X - State.Objects[I].X, Contact.Y - State.Objects[I].Y) < State.Radius;
  EXPECT_EQ(Track.Run(TStrategy::Periodic).ObjectsSent, Sent);
}

}  // namespace
}  // namespace talvenor
