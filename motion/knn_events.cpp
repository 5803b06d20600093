#include "motion/knn_events.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "trial/knn_answer.h"

namespace talvenor {
namespace {

// Along a unit direction distances change by at most the travel, so a pair
// whose distances lie more than twice the best crossing apart cannot swap
// sooner; the slack covers the extended roundings.
constexpr long double PairSlack = 1e-9L;
// Swaps at one point (objects tied there) are bounded by the objects; more
// would mean the roundings undo what they did.
constexpr int MaxSwapsPerObjectAtAPoint = 4;

struct TSwap {
  long double Along = 0;  // travel from the segment's start
  int In = -1, Out = -1;  // leaving, entering
};

// The first swap along the unit direction (Ux, Uy) from (X, Y) within Limit.
TSwap FirstSwap(const TTrialState& State, const std::vector<char>& Flags, long double X, long double Y, long double Ux,
                long double Uy, long double Limit) {
  const int Count = State.UsedObjects();
  std::vector<long double> Squared(static_cast<std::size_t>(Count));
  std::vector<int> Inside, Outside;
  for (int I = 0; I < Count; ++I) {
    const long double Dx = X - State.Objects[I].X, Dy = Y - State.Objects[I].Y;
    Squared[I] = Dx * Dx + Dy * Dy;
    (Flags[I] ? Inside : Outside).push_back(I);
  }
  std::sort(Inside.begin(), Inside.end(), [&](int A, int B) { return Squared[A] > Squared[B]; });
  std::sort(Outside.begin(), Outside.end(), [&](int A, int B) { return Squared[A] < Squared[B]; });
  TSwap Best{Limit};
  for (int Out : Outside) {
    const long double DOut = std::sqrt(Squared[Out]);
    if (Inside.empty() || DOut - std::sqrt(Squared[Inside.front()]) > 2 * Best.Along + PairSlack) break;
    for (int In : Inside) {
      if (DOut - std::sqrt(Squared[In]) > 2 * Best.Along + PairSlack) break;
      const TDataPoint &S = State.Objects[In], &O = State.Objects[Out];
      const long double Closing = 2 * (Ux * (static_cast<long double>(O.X) - S.X) + Uy * (static_cast<long double>(O.Y) - S.Y));
      if (!(Closing > 0)) continue;
      const long double Along = std::max(Squared[Out] - Squared[In], 0.0L) / Closing;
      if (Along < Best.Along || (Along == Best.Along && Best.Out >= 0 && Out < Best.Out)) Best = {Along, In, Out};
    }
  }
  return Best;
}

}  // namespace

std::vector<char> NearestAnswerAt(const TTrialState& State, double X, double Y) {
  const int Count = State.UsedObjects();
  std::vector<long double> Squared(static_cast<std::size_t>(Count));
  for (int I = 0; I < Count; ++I) {
    const long double Dx = static_cast<long double>(X) - State.Objects[I].X, Dy = static_cast<long double>(Y) - State.Objects[I].Y;
    Squared[I] = Dx * Dx + Dy * Dy;
  }
  std::vector<int> Order(static_cast<std::size_t>(Count));
  std::iota(Order.begin(), Order.end(), 0);
  const int Size = NearestAnswerSize(State);
  std::nth_element(Order.begin(), Order.begin() + Size, Order.end(), [&](int A, int B) {
    return Squared[A] < Squared[B] || (Squared[A] == Squared[B] && A < B);
  });
  std::vector<char> Flags(static_cast<std::size_t>(Count), 0);
  for (int Slot = 0; Slot < Size; ++Slot) Flags[Order[Slot]] = 1;
  return Flags;
}

TAnswerEventStream NearestAnswerEventStream(const TTrialState& State, const TPathSource& Path) {
  const int SwapsAtAPoint = MaxSwapsPerObjectAtAPoint * std::max(1, State.UsedObjects());
  // The answer as the swaps left it, carried from leg to leg.
  std::vector<char> Flags = NearestAnswerAt(State, Path.Start().X, Path.Start().Y);
  return TAnswerEventStream(Path, [&State, SwapsAtAPoint, Flags = std::move(Flags)](
                                      const TPathVertex& From, const TPathVertex& To, std::vector<TAnswerEvent>& Events) mutable {
    const TDataPoint &A = From.Point, &B = To.Point;
    const long double Begin = From.Travel, Span = To.Travel - Begin;
    if (!(Span > 0)) return;
    const long double Ux = (static_cast<long double>(B.X) - A.X) / Span, Uy = (static_cast<long double>(B.Y) - A.Y) / Span;
    long double Along = 0;
    int SwapsHere = 0;
    for (;;) {
      const TSwap Swap = FirstSwap(State, Flags, A.X + Along * Ux, A.Y + Along * Uy, Ux, Uy, Span - Along);
      if (Swap.Out < 0) break;
      SwapsHere = Swap.Along > 0 ? 0 : SwapsHere + 1;
      if (SwapsHere > SwapsAtAPoint) break;
      Along += Swap.Along;
      Events.push_back({Begin + Along, Swap.Out, true});
      Events.push_back({Begin + Along, Swap.In, false});
      Flags[Swap.Out] = 1;
      Flags[Swap.In] = 0;
    }
  });
}

std::vector<TAnswerEvent> NearestAnswerEvents(const TTrialState& State, const TPathSource& Path) {
  return CollectEvents(NearestAnswerEventStream(State, Path));
}

}  // namespace talvenor
