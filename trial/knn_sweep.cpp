// The fast sweep of the k-nearest-neighbour query. The answer at a sample is
// the start answer exactly when every object inside it comes before every
// object outside it in the nearest order. For one inside object s and one
// outside object o, the difference of squared ideal distances along a ray,
// |p - o|^2 - |p - s|^2, is linear in the travel (the ray crosses their
// bisector once at most), so each pair's order is certain up to a travel given
// by a linear equation. Before the first such travel over all pairs no sample
// can differ; from there on samples are evaluated with the reference's own
// roundings until the answer differs. Pairs whose start distances lie farther
// apart than twice the travel in question cannot swap sooner: with the inside
// objects taken farthest first and the outside ones nearest first, few pairs
// are looked at.
//
// Why this gives the reference's bits is argued once, in numbered steps, in
// knn_sweep_exactness.md beside this file.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "trial/answer.h"
#include "trial/bearings.h"
#include "trial/knn_answer.h"
#include "trial/knn_sweep.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// The reference's distance d at a sample lies within ReferenceDistanceError +
// d * RelativeReferenceError of the ideal distance (step 1).
constexpr long double ReferenceDistanceError = 3e-14L;
constexpr long double RelativeReferenceError = 0x1p-52L;
// Gaps between ideal distances larger than this many reference errors keep
// the reference's order (step 2).
constexpr long double GapErrors = 1000;
// The travel of a unit step along a bearing is at most this much more than
// the step: the bearings' cosine and sine are within 2^-63 of a unit vector.
constexpr long double BearingStretch = 1 + 0x1p-50L;
// Samples this close below a pair's computed limit are taken as uncertain (step 3).
constexpr long double LimitSlack = 1e-9L;

class TNearestSweep {
 public:
  explicit TNearestSweep(const TTrialState& State) : State(State), Samples(TravelSamples()) {
    TNearestRanking Ranking = RankByStartDistance(State);
    Start = std::move(Ranking.Start);
    Inside = std::move(Ranking.Inside);
    Outside = std::move(Ranking.Outside);
    long double Farthest = 0;
    for (double D : Start) Farthest = std::max<long double>(Farthest, D);
    // Every distance at a sample, ideal or the reference's, lies below Reach (step 1).
    const long double Reach = Farthest + MaxTravel + 1;
    const long double Error = ReferenceDistanceError + Reach * RelativeReferenceError;
    Gap = GapErrors * Error;
    SquaresMargin = 2 * Gap * (2 * Reach);
  }

  /// The first sample index at which the answer along the bearing differs
  /// from the start answer, or SampleCount when samples 0 to 1500 all keep it.
  int FirstChange(long double Cos, long double Sin) const {
    if (Inside.empty() || Outside.empty()) return SampleCount;  // every object, or none: nothing can change
    for (int K = FirstUncertainSample(Cos, Sin); K < SampleCount; ++K)
      if (Differs(Cos, Sin, K)) return K;
    return SampleCount;
  }

 private:
  // A pair whose start distances lie more than this apart keeps its order at
  // every sample up to Travel (step 4).
  long double PairReach(long double Travel) const { return 2 * Travel * BearingStretch + 2 * Gap; }

  // The first sample, from 1 on, at which some pair's order may be uncertain;
  // SampleCount when none is within reach. Before it, no sample differs.
  int FirstUncertainSample(long double Cos, long double Sin) const {
    int First = SampleCount;
    const double LastInside = Start[Inside.front()];
    for (int Out : Outside) {
      if (Start[Out] - LastInside > PairReach(Samples[First])) break;  // later ones lie farther still (step 4)
      const long double Ox = State.Objects[Out].X, Oy = State.Objects[Out].Y;
      for (int In : Inside) {
        if (Start[Out] - Start[In] > PairReach(Samples[First])) break;
        First = std::min(First, PairLimit(Ox, Oy, State.Objects[In], Cos, Sin));
        if (First == 1) return 1;  // sample 0 is the query point and never differs
      }
    }
    return First;
  }

  // The first sample at which the pair's order may be uncertain (step 3): the
  // linear difference of squares g(t) = g0 + Slope t falls to SquaresMargin.
  int PairLimit(long double Ox, long double Oy, const TDataPoint& In, long double Cos, long double Sin) const {
    const long double QX = State.QueryX, QY = State.QueryY;
    // Coincident objects always have the same rounded distance: their order is their index's.
    if (Ox == In.X && Oy == In.Y) return SampleCount;
    const long double Wox = QX - Ox, Woy = QY - Oy, Wsx = QX - In.X, Wsy = QY - In.Y;
    const long double G0 = (Wox * Wox + Woy * Woy) - (Wsx * Wsx + Wsy * Wsy);
    const long double Slope = 2 * (Cos * (In.X - Ox) + Sin * (In.Y - Oy));
    if (G0 <= SquaresMargin) return 1;
    if (Slope >= 0) return SampleCount;  // the gap only widens along this ray
    const long double Limit = (G0 - SquaresMargin) / -Slope;
    return std::max(1, FirstSampleAtLeast(Limit - LimitSlack));
  }

  // The reference's answer at sample K differs from the start answer: some
  // outside object comes before some inside one. Only objects near the edge of
  // the answer can be the last inside or the first outside (step 5).
  bool Differs(long double Cos, long double Sin, int K) const {
    const double X = ProbeCoordinate(Cos, Samples[K], State.QueryX);
    const double Y = ProbeCoordinate(Sin, Samples[K], State.QueryY);
    const long double Band = PairReach(Samples[K]);
    const double LastInside = Start[Inside.front()], FirstOutside = Start[Outside.front()];
    int LastIn = -1, FirstOut = -1;
    double LastInDistance = 0, FirstOutDistance = 0;
    for (int In : Inside) {
      if (LastInside - Start[In] > Band) break;
      const double D = ProbeDistance(X, Y, State.Objects[In]);
      if (LastIn < 0 || NearerInOrder(LastInDistance, LastIn, D, In)) LastIn = In, LastInDistance = D;
    }
    for (int Out : Outside) {
      if (Start[Out] - FirstOutside > Band) break;
      const double D = ProbeDistance(X, Y, State.Objects[Out]);
      if (FirstOut < 0 || NearerInOrder(D, Out, FirstOutDistance, FirstOut)) FirstOut = Out, FirstOutDistance = D;
    }
    return NearerInOrder(FirstOutDistance, FirstOut, LastInDistance, LastIn);
  }

  const TTrialState& State;
  const std::array<double, SampleCount + 1>& Samples;
  std::vector<double> Start;   // start distances, as the start answer ranks them
  std::vector<int> Inside;     // the start answer, farthest first
  std::vector<int> Outside;    // the other objects, nearest first
  long double Gap = 0;
  long double SquaresMargin = 0;
};

}  // namespace

TPerDirection<int> NearestFirstChanges(const TTrialState& State) {
  const TNearestSweep Sweep(State);
  TPerDirection<int> Change;
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    const auto [Cos, Sin] = DirectionBearings()[Direction];
    Change[Direction] = Sweep.FirstChange(Cos, Sin);
  }
  return Change;
}

}  // namespace talvenor
