#include "trial/exact_boundary.h"

#include <cmath>

#include "trial/extended_math.h"
#include "trial/knn_answer.h"
#include "trial/knn_boundary.h"
#include "trial/travel_samples.h"

namespace talvenor {

const char* BoundaryEventName(TBoundaryEvent Event) {
  switch (Event) {
    case TBoundaryEvent::Enter: return "enter";
    case TBoundaryEvent::Leave: return "leave";
    case TBoundaryEvent::Capped: return "capped";
    case TBoundaryEvent::Swap: return "swap";
  }
  return "";
}

TBoundary ExactBoundary(const TTrialState& State, int Direction) {
  if (IsNearestQuery(State)) return NearestBoundary(State, Direction);
  // The ideal bearing of Direction degrees, not the rounded angle the sweep steps along.
  const long double Angle = static_cast<long double>(Direction) * PiExtended / 180;
  const long double Cos = ProcessorCos(Angle), Sin = ProcessorSin(Angle);
  const long double R = State.Radius;
  TBoundary Best{MaxTravel, -1, TBoundaryEvent::Capped};
  for (int I = 0; I < State.UsedObjects(); ++I) {
    const long double Wx = static_cast<long double>(State.QueryX) - State.Objects[I].X;
    const long double Wy = static_cast<long double>(State.QueryY) - State.Objects[I].Y;
    // |W + t u|^2 = R^2 has roots -B -/+ sqrt(R^2 - Cross^2), u being a unit vector.
    const long double B = Wx * Cos + Wy * Sin;
    const long double Cross = Wx * Sin - Wy * Cos;
    const long double Discriminant = R * R - Cross * Cross;
    const bool In = State.StartSignature[I] == '1';
    long double Crossing;
    if (In) {
      Crossing = -B + std::sqrt(std::fmax(Discriminant, 0.0L));  // leaves at the far root
    } else {
      if (!(Discriminant > 0)) continue;  // misses the circle, or only touches it
      const long double Far = -B + std::sqrt(Discriminant);
      if (Far <= 0) continue;                                      // the circle lies behind
      Crossing = std::fmax(-B - std::sqrt(Discriminant), 0.0L);  // enters at the near root
    }
    if (Crossing < Best.Distance) Best = {static_cast<double>(Crossing), I, In ? TBoundaryEvent::Leave : TBoundaryEvent::Enter};
  }
  return Best;
}

TPerDirection<TBoundary> ExactBoundaries(const TTrialState& State) {
  if (IsNearestQuery(State)) return NearestBoundaries(State);
  TPerDirection<TBoundary> Result{};
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) Result[Direction] = ExactBoundary(State, Direction);
  return Result;
}

}  // namespace talvenor
