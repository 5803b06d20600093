#include "motion/star_sweeper.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "motion/answer_events.h"
#include "motion/near_objects.h"
#include "trial/knn_answer.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

// The probes' roundings are far below these (star_sweeper_exactness.md).
constexpr long double ProbeSlack = 1e-6L;
constexpr long double RelativeProbeSlack = 1e-9L;
// The first box reaches past the last zone's longest ray by this factor, and
// at least this far: contacts lie close together.
constexpr long double FirstBoxGrowth = 1.25L;
constexpr long double LeastFirstReach = 1;

bool MostOf(std::size_t Part, int Whole) { return 2 * Part >= static_cast<std::size_t>(Whole); }

}  // namespace

TStarSweeper::TStarSweeper(const TTrialState& State)
    : State(State), OwnGrid(TrialObjectGrid(State)), Grid(*OwnGrid), Work(std::make_unique<TTrialState>()) {}

TStarSweeper::TStarSweeper(const TTrialState& State, const TObjectGrid& Grid)
    : State(State), Grid(Grid), Work(std::make_unique<TTrialState>()) {}

void TStarSweeper::SweepObjectsNear(double X, double Y, long double HalfSide) {
  std::vector<int> Near;
  if (HalfSide > 0) Near = ObjectsInBox(Grid, X - HalfSide, X + HalfSide, Y - HalfSide, Y + HalfSide);
  // A box that holds most objects saves little and may need widening: sweep them all.
  if (HalfSide <= 0 || MostOf(Near.size(), State.UsedObjects())) {
    Near.resize(static_cast<std::size_t>(State.UsedObjects()));
    std::iota(Near.begin(), Near.end(), 0);
  }
  TakeNearObjects(State, Near, X, Y, *Work);
  ComputeStartSignature(*Work);
  TNoTrail Trail;
  SweepFast(*Work, Trail);
}

TStarZone TStarSweeper::ZoneAt(double X, double Y) {
  const long double R = State.Radius;
  // The kNN answer is not decided by distance to a fixed radius: sweep all.
  if (IsNearestQuery(State) || !(R > 0)) {
    SweepObjectsNear(X, Y, 0);
    return TStarZone(X, Y, Work->SafeDist);
  }
  const long double Slack =
      ProbeSlack + RelativeProbeSlack * (std::fabs(static_cast<long double>(X)) + std::fabs(static_cast<long double>(Y)) + R);
  long double Reach = std::max(LeastFirstReach, FirstBoxGrowth * LastLongest);  // room beyond the radius
  for (;;) {
    const long double HalfSide = R + Slack + Reach;
    SweepObjectsNear(X, Y, HalfSide);
    const auto& SafeDist = Work->SafeDist;
    const long double Longest = *std::max_element(SafeDist.begin(), SafeDist.begin() + DirectionSlots);
    // Every object left out lies beyond HalfSide, so farther than Reach from
    // the radius, and keeps its flag along every ray up to Reach.
    if (Work->UsedObjects() == State.UsedObjects() || Longest < Reach) {
      LastLongest = Longest;
      break;
    }
    Reach = 2 * std::max(Reach, Longest);
  }
  return TStarZone(X, Y, Work->SafeDist);
}

}  // namespace talvenor
