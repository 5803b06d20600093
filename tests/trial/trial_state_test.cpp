#include "trial/trial_state.h"

#include <gtest/gtest.h>

#include "tests/scenarios/scenarios.h"

namespace talvenor {
namespace {

// A reset state is the zeroed state a trial starts with, whatever the trial
// before it left, however many objects it had.
TEST(TrialState, ResetGivesBackTheZeroedState) {
  for (int Objects : {0, 300, 5000, 12000}) {
    TTrialState State = PrepareTrial(7, Objects, 30);  // beyond 5000 as a points file places them
    State.SafeDist[360] = 1.5;
    State.Signature = "01";
    State.Angle = 6.28;
    State.Reset();
    const TTrialState Fresh;
    EXPECT_EQ(State.ObjectCount, 0);
    EXPECT_EQ(State.Radius, 0);
    EXPECT_EQ(State.QueryX, 0);
    EXPECT_EQ(State.Angle, 0);
    EXPECT_TRUE(State.StartSignature.empty() && State.Signature.empty());
    EXPECT_EQ(State.SafeDist, Fresh.SafeDist);
    ASSERT_GE(State.Objects.size(), static_cast<std::size_t>(MaxObjects));
    for (std::size_t I = 0; I < State.Objects.size(); ++I) {
      ASSERT_EQ(State.Objects[I].X, 0) << Objects << " objects, entry " << I;
      ASSERT_EQ(State.Objects[I].Y, 0) << Objects << " objects, entry " << I;
      ASSERT_EQ(State.InRange[I], 0) << Objects << " objects, entry " << I;
    }
  }
}

}  // namespace
}  // namespace talvenor
