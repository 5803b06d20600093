/*
 * Checks the slider's conversion between positions and radii, then edits a model and reads its
 * input back. Edits go through the model, which clamps them and raises the generation by one for
 * each.
 */
#include "explorer/explorer_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/scenarios/scenarios.h"

namespace talvenor {
namespace {

constexpr int Steps = 1000;

TEST(RadiusSlider, IsALogScaleFromAHundredthToAHundred) {
  const struct {
    int Position;
    double Radius;
  } Cases[] = {{0, 0.01}, {250, 0.1}, {500, 1}, {750, 10}, {1000, 100}, {-5, 0.01}, {1200, 100}};
  // Four decades spread over 1000 steps, so 250 steps multiply the radius by 10; positions outside
  // the range are held at its ends.
  for (const auto& Case : Cases) EXPECT_NEAR(RadiusAtSlider(Case.Position, Steps), Case.Radius, Case.Radius * 1e-12);
  for (int Position = 0; Position <= Steps; ++Position)
    ASSERT_EQ(SliderAtRadius(RadiusAtSlider(Position, Steps), Steps), Position);
}

TEST(ExplorerModel, KeepsEditsInsideTheDataSpaceAndCountsThem) {
  const TTrialState Trial = PrepareTrial(7, 20, 10);
  TExplorerModel Model(Trial, {});
  ASSERT_EQ(Model.Input().Objects.size(), 20U);
  EXPECT_EQ(Model.Input().Query.X, Trial.QueryX);
  const std::uint64_t Before = Model.Generation();
  Model.SetQuery({-3, 140});
  Model.MoveObject(4, {120, 33});
  Model.SetRadius(-1);
  EXPECT_EQ(Model.Generation(), Before + 3);
  EXPECT_EQ(Model.Input().Query.X, 0);
  EXPECT_EQ(Model.Input().Query.Y, DataSpaceSize);
  EXPECT_EQ(Model.Input().Objects[4].X, DataSpaceSize);
  EXPECT_EQ(Model.Input().Objects[4].Y, 33);
  EXPECT_EQ(Model.Input().Radius, 0);
}

TEST(ExplorerModel, TakesTheNearestObjectWithinReach) {
  TTrialState Trial;
  Trial.ObjectCount = 3;
  Trial.Objects[0] = {10, 10};
  Trial.Objects[1] = {12, 10};
  Trial.Objects[2] = {12, 10};  // the same place: the lower index is taken
  TExplorerModel Model(Trial, {});
  // Object 0 is 0.5 away and the others 1.5, beyond the reach of 1; in the last query the nearest
  // is about 2.2 away.
  EXPECT_EQ(Model.ObjectNear({10.5, 10}, 1), 0);
  EXPECT_EQ(Model.ObjectNear({11.5, 10}, 1), 1);
  EXPECT_EQ(Model.ObjectNear({11, 12}, 1), std::nullopt);
}

}  // namespace
}  // namespace talvenor
