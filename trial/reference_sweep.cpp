// The sweep exactly as it is defined: every probe evaluates every object and
// builds the whole signature text. Slow, and kept as the yardstick.

#include <algorithm>

#include "trial/answer.h"
#include "trial/knn_answer.h"
#include "trial/sweep.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// Rebuilds Signature from nothing for the current probe, one character per used object in index
// order, so comparing two signatures compares the whole answers.
void EvaluateAnswer(TTrialState& State) {
  State.Signature.clear();
  // Whether an object is among the nearest depends on the others, so this query's flags are set
  // together before the loop, which then only spells them out.
  if (IsNearestQuery(State)) NearestFlags(State, State.ProbeX, State.ProbeY, State.InRange);
  for (int I = 0; I < State.UsedObjects(); ++I) {
    if (!IsNearestQuery(State)) State.InRange[I] = IsInRange(State.ProbeX, State.ProbeY, State.Objects[I], State.Radius) ? 1 : 0;
    State.Signature += static_cast<char>('0' + State.InRange[I]);
  }
}

}  // namespace

void ComputeStartSignatureReference(TTrialState& State) {
  std::fill(State.InRange.begin(), State.InRange.end(), 0);
  State.ProbeX = State.QueryX;
  State.ProbeY = State.QueryY;
  EvaluateAnswer(State);
  State.StartSignature = State.Signature;
}

// Needs StartSignature set beforehand, since every probe's answer is compared with it.
void SweepReference(TTrialState& State, TTrailSink& Trail) {
  State.SafeDist.fill(0);
  State.DirectionCount = DirectionCountValue;
  for (State.Direction = 0; State.Direction <= State.DirectionCount; ++State.Direction) {
    State.Travel = 0;
    bool Done = false;
    while (!Done) {
      State.Angle = DirectionAngle(State.Direction);
      State.ProbeX = ProbeCoordinate(ProcessorCos(State.Angle), State.Travel, State.QueryX);
      State.ProbeY = ProbeCoordinate(ProcessorSin(State.Angle), State.Travel, State.QueryY);
      EvaluateAnswer(State);
      if (State.Signature != State.StartSignature) {
        Done = true;
      } else {
        Trail.TrailPixel(State.ProbeX, State.ProbeY);
        // Overwritten at each unchanged probe, so it ends as the last travel before the first
        // change; if the probe at travel 0 already differs, the entry keeps its 0.
        State.SafeDist[State.Direction] = State.Travel;
      }
      State.Travel = NextTravel(State.Travel);
      // A travel equal to MaxTravel is still probed; only one beyond it ends the ray.
      if (State.Travel > MaxTravel) Done = true;
    }
  }
}

void Sweep(TSweepKind Kind, TTrialState& State, TTrailSink& Trail, TSweepWorkspace* Workspace) {
  if (Kind == TSweepKind::Reference)
    SweepReference(State, Trail);
  else
    SweepFast(State, Trail, Workspace);
}

}  // namespace talvenor
