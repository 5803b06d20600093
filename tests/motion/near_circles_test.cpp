// The clearance from the candidates around an anchor against the plain loop
// over every object, along walks of small steps (the anchor kept) broken by
// jumps (a new anchor), onto objects and onto circles, dense and sparse.

#include "geometry/near_circles.h"

#include <gtest/gtest.h>

#include "motion/answer_events.h"
#include "region/clearance.h"
#include "tests/scenarios/scenarios.h"

#include "motion_fixtures.h"

namespace talvenor {
namespace {

using TCase = testing_motion::TTrialCase;

class NearCirclesCase : public testing::TestWithParam<TCase> {};

TEST_P(NearCirclesCase, IsThePlainClearanceAlongAWalk) {
  const TCase C = GetParam();
  TSeededTrial Trial = SeededTrial(C.Seed, C.Objects, C.Radius);
  const TTrialState& State = *Trial.State;
  const TObjectGrid Grid = TrialObjectGrid(State);
  TNearCircles Near(Grid);
  TRandomSource Steps;
  Steps.Seed(C.Seed + 1);
  double X = State.QueryX, Y = State.QueryY;
  for (int K = 0; K < 1500; ++K) {
    const long double Draw = Steps.NextReal();
    if (K % 500 == 499) {  // a jump across the space
      X = static_cast<double>(Steps.NextReal() * 110 - 5), Y = static_cast<double>(Steps.NextReal() * 110 - 5);
    } else if (K % 97 == 0 && State.UsedObjects() > 0) {  // onto an object, or onto its circle
      const TDataPoint& O = State.Objects[K % State.UsedObjects()];
      X = O.X + (Draw < 0.5 ? 0 : State.Radius), Y = O.Y;
    } else {
      const double Step = static_cast<double>(1e-3L * std::pow(10.0L, 3 * Draw));  // 0.001 to 1
      X += Step * static_cast<double>(Steps.NextReal() - 0.5L), Y += Step * static_cast<double>(Steps.NextReal() - 0.5L);
    }
    ASSERT_EQ(Near.ClearanceAt(X, Y), Clearance(State, X, Y)) << "step " << K << " at " << X << ", " << Y;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, NearCirclesCase,
                         testing::Values(TCase{2, 5000, 10}, TCase{3, 5000, 0.3}, TCase{5, 200, 5}, TCase{7, 3, 30},
                                         TCase{11, 0, 4}, TCase{13, 40, 0}));

}  // namespace
}  // namespace talvenor
