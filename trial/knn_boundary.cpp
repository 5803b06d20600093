#include "trial/knn_boundary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "trial/extended_math.h"
#include "trial/knn_answer.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// Along a unit bearing distances change by at most the travel, so a pair whose
// start distances lie more than twice the best crossing apart cannot cross
// sooner; the slack covers the rounding of the stored start distances.
constexpr long double PairSlack = 1e-9L;

class TNearestBoundaries {
 public:
  explicit TNearestBoundaries(const TTrialState& State) : State(State), Ranking(RankByStartDistance(State)) {}

  TBoundary Boundary(int Direction) const {
    // The ideal bearing of Direction degrees, as the range query's boundary takes it.
    const long double Angle = static_cast<long double>(Direction) * PiExtended / 180;
    const long double Cos = ProcessorCos(Angle), Sin = ProcessorSin(Angle);
    const long double QX = State.QueryX, QY = State.QueryY;
    TBoundary Best{MaxTravel, -1, TBoundaryEvent::Capped};
    for (int Out : Outside) {
      if (Inside.empty() || Start[Out] - Start[Inside.front()] > 2 * Best.Distance + PairSlack) break;
      const TDataPoint& O = State.Objects[Out];
      const long double Wox = QX - O.X, Woy = QY - O.Y;
      for (int In : Inside) {
        if (Start[Out] - Start[In] > 2 * Best.Distance + PairSlack) break;
        const TDataPoint& S = State.Objects[In];
        const long double Wsx = QX - S.X, Wsy = QY - S.Y;
        // |q - o|^2 - |q - s|^2 as (s - o).(2q - s - o), the difference of the
        // objects taken from their doubles: its error is a few u |s - o| |2q - s - o|,
        // not u |q - o|^2, when both lie far from the query point.
        const long double Gap = (static_cast<long double>(S.X) - O.X) * (Wox + Wsx) + (static_cast<long double>(S.Y) - O.Y) * (Woy + Wsy);
        const long double Closing = -2 * (Cos * (S.X - O.X) + Sin * (S.Y - O.Y));
        if (!(Closing > 0)) continue;  // o never gains on s along this ray
        const long double Crossing = AtLeastZero(Gap) / Closing;
        const double Travel = static_cast<double>(Crossing);
        if (Crossing < MaxTravel && (Travel < Best.Distance || (Travel == Best.Distance && Out < Best.Object)))
          Best = {Travel, Out, TBoundaryEvent::Swap};
      }
    }
    return Best;
  }

 private:
  const TTrialState& State;
  const TNearestRanking Ranking;
  const std::vector<double>& Start = Ranking.Start;
  const std::vector<int>& Inside = Ranking.Inside;
  const std::vector<int>& Outside = Ranking.Outside;
};

}  // namespace

TBoundary NearestBoundary(const TTrialState& State, int Direction) { return TNearestBoundaries(State).Boundary(Direction); }

TPerDirection<TBoundary> NearestBoundaries(const TTrialState& State) {
  const TNearestBoundaries Boundaries(State);
  TPerDirection<TBoundary> Result{};
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) Result[Direction] = Boundaries.Boundary(Direction);
  return Result;
}

}  // namespace talvenor
