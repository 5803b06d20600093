#include "motion/star_sweeper.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "motion/answer_events.h"
#include "motion/near_objects.h"
#include "trial/answer.h"
#include "trial/bearings.h"
#include "trial/knn_answer.h"
#include "trial/travel_samples.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

// The probes' roundings are far below these (star_sweeper_exactness.md).
constexpr long double ProbeSlack = 1e-6L;
constexpr long double RelativeProbeSlack = 1e-9L;
// The first room reaches past the last zone's longest ray by this factor, and
// at least this far: contacts lie close together, and the few circles within
// a few samples of the position decide a dense trial's rays.
constexpr long double FirstRoomGrowth = 2;
constexpr long double LeastFirstRoom = 0.5L;
// Probing sample by sample costs in proportion to the rays' lengths: rooms
// beyond this are swept (sparse trials, long rays).
constexpr long double LargestProbedRoom = 4;

bool MostOf(std::size_t Part, int Whole) { return 2 * Part >= static_cast<std::size_t>(Whole); }

}  // namespace

TStarSweeper::TStarSweeper(const TTrialState& State)
    : State(State), OwnGrid(TrialObjectGrid(State)), Grid(*OwnGrid), Work(std::make_unique<TTrialState>()) {}

TStarSweeper::TStarSweeper(const TTrialState& State, const TObjectGrid& Grid)
    : State(State), Grid(Grid), Work(std::make_unique<TTrialState>()) {}

template <typename TVisit>
void TStarSweeper::ForEachInBand(double X, double Y, long double Room, long double Slack, TVisit&& Visit) const {
  const long double R = State.Radius;
  const long double HalfSide = R + Slack + Room, Width = Room + 2 * Slack;
  Grid.ForEachNear(X - HalfSide, X + HalfSide, Y - HalfSide, Y + HalfSide, [&](int I) {
    const TDataPoint& O = State.Objects[I];
    const long double Dx = static_cast<long double>(O.X) - X, Dy = static_cast<long double>(O.Y) - Y;
    const long double Key = std::fabs(std::sqrt(Dx * Dx + Dy * Dy) - R);
    if (Key <= Width) Visit(I, Key);
  });
}

void TStarSweeper::SweepObjectsNear(double X, double Y, long double Room, long double Slack) {
  Near.clear();
  if (Room > 0) {
    // Only the objects of the box whose circles pass within Room of the
    // position: the others keep their flags up to Room (step 3).
    ForEachInBand(X, Y, Room, Slack, [&](int I, long double) { Near.push_back(I); });
    std::sort(Near.begin(), Near.end());
  }
  // A band that holds most objects saves little and may need widening: sweep them all.
  if (Room <= 0 || MostOf(Near.size(), State.UsedObjects())) {
    Near.resize(static_cast<std::size_t>(State.UsedObjects()));
    std::iota(Near.begin(), Near.end(), 0);
  }
  TakeNearObjects(State, Near, X, Y, *Work);
  ComputeStartSignature(*Work);
  TNoTrail Trail;
  SweepFast(*Work, Trail, &Buffers);
}

bool TStarSweeper::ProbeBand(double X, double Y, long double Room, long double Slack) {
  const TRangeTest InRange(State.Radius);
  Band.clear();
  ForEachInBand(X, Y, Room, Slack, [&](int I, long double Key) {
    const TDataPoint& O = State.Objects[I];
    Band.push_back({static_cast<double>(Key), O, IsInRange(X, Y, O, State.Radius)});
  });
  std::sort(Band.begin(), Band.end(), [](const TBandObject& A, const TBandObject& B) { return A.Key < B.Key; });
  const auto& Samples = TravelSamples();
  BandSafeDist.fill(0);
  long double Longest = 0;
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    const TBearing& Bearing = DirectionBearings()[Direction];
    int Change = 0;
    for (int K = 1; K < SampleCount && Samples[K] <= Room && Change == 0; ++K) {
      const double Px = ProbeCoordinate(Bearing.Cos, Samples[K], X), Py = ProbeCoordinate(Bearing.Sin, Samples[K], Y);
      // An object whose circle lies farther than the travel keeps its flag here (step 3).
      const double Reach = static_cast<double>(Samples[K] + 2 * Slack);
      for (const TBandObject& Object : Band) {
        if (Object.Key > Reach) break;
        if (InRange(Px, Py, Object.Point) != Object.StartsIn) {
          Change = K;
          break;
        }
      }
    }
    if (Change == 0) return false;  // the answer holds past the room along this ray
    BandSafeDist[Direction] = Samples[Change - 1];
    Longest = std::max<long double>(Longest, BandSafeDist[Direction]);
  }
  LastLongest = Longest;
  return true;
}

TStarZone TStarSweeper::ZoneAt(double X, double Y) {
  const long double R = State.Radius;
  // The kNN answer is not decided by distance to a fixed radius: sweep all.
  if (IsNearestQuery(State) || !(R > 0)) {
    SweepObjectsNear(X, Y, 0, 0);
    return TStarZone(X, Y, Work->SafeDist);
  }
  const long double Slack =
      ProbeSlack + RelativeProbeSlack * (std::fabs(static_cast<long double>(X)) + std::fabs(static_cast<long double>(Y)) + R);
  long double Room = std::max(LeastFirstRoom, FirstRoomGrowth * LastLongest);
  for (; Room <= LargestProbedRoom; Room *= 2)
    if (ProbeBand(X, Y, Room, Slack)) return TStarZone(X, Y, BandSafeDist);
  for (;;) {
    SweepObjectsNear(X, Y, Room, Slack);
    const auto& SafeDist = Work->SafeDist;
    const long double Longest = *std::max_element(SafeDist.begin(), SafeDist.begin() + DirectionSlots);
    // Every object left out keeps its flag along every ray up to Room.
    if (Work->UsedObjects() == State.UsedObjects() || Longest < Room) {
      LastLongest = Longest;
      break;
    }
    Room = 2 * std::max(Room, Longest);
  }
  return TStarZone(X, Y, Work->SafeDist);
}

}  // namespace talvenor
