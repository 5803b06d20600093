// When the window's figures of a trial are computed, kept and dropped.

#include "figures/trial_figures.h"

#include <gtest/gtest.h>

#include "tests/scenarios/scenarios.h"

namespace talvenor {
namespace {

struct TRanTrial {
  std::shared_ptr<const TTrialState> State;
  TRandomSource Random;
};

TRanTrial PlacedTrial(std::uint32_t Seed) {
  TSeededTrial Trial = SeededTrial(Seed, 20, 8);
  return {std::move(Trial.State), Trial.Random};
}

TEST(TrialFigures, AreComputedOnceWhenAskedForAndGoWithTheMap) {
  TTrialFigures Figures;
  EXPECT_TRUE(Figures.Missing(true, true).Empty()) << "nothing to compute before a trial";
  const TRanTrial Trial = PlacedTrial(3);
  Figures.TrialsRan(Trial.State, Trial.Random);
  const TFigureJob RegionOnly = Figures.Missing(true, false);
  EXPECT_TRUE(RegionOnly.Region);
  EXPECT_FALSE(RegionOnly.Track);
  Figures.Accept(RegionOnly, ComputeFigures(RegionOnly));
  ASSERT_NE(Figures.Region(), nullptr);
  EXPECT_EQ(Figures.Track(), nullptr);
  // Asked for both now: only the track is missing.
  const TFigureJob Both = Figures.Missing(true, true);
  EXPECT_FALSE(Both.Region);
  EXPECT_TRUE(Both.Track);
  Figures.Accept(Both, ComputeFigures(Both));
  EXPECT_NE(Figures.Track(), nullptr);
  EXPECT_TRUE(Figures.Missing(true, true).Empty());

  Figures.Forget();
  EXPECT_EQ(Figures.Region(), nullptr);
  EXPECT_EQ(Figures.Track(), nullptr);
  EXPECT_TRUE(Figures.Missing(true, true).Empty()) << "nothing to compute for a blank map";
}

TEST(TrialFigures, AResultOfAnEarlierTrialIsDropped) {
  TTrialFigures Figures;
  const TRanTrial First = PlacedTrial(3), Second = PlacedTrial(4);
  Figures.TrialsRan(First.State, First.Random);
  const TFigureJob Late = Figures.Missing(true, true);
  // The same trial presented again (a batch that ends on it) is a new turn too.
  for (const TRanTrial* Next : {&Second, &First}) {
    Figures.TrialsRan(Next->State, Next->Random);
    Figures.Accept(Late, ComputeFigures(Late));
    EXPECT_EQ(Figures.Region(), nullptr);
    EXPECT_EQ(Figures.Track(), nullptr);
  }
  Figures.Forget();
  Figures.Accept(Late, ComputeFigures(Late));
  EXPECT_EQ(Figures.Region(), nullptr) << "nor kept after the map went";
}

// A radius below the region's least, around an object at the query point: the
// window shows why there is no region and does not ask again.
TEST(TrialFigures, ARegionBeyondItsBoundsIsRefusedOnceWithItsReason) {
  TTrialFigures Figures;
  const auto State = std::make_shared<const TTrialState>(HandPlacedTrial({{50, 50}}, 50, 50, 1e-12));
  Figures.TrialsRan(State, TRandomSource{});
  const TFigureJob Both = Figures.Missing(true, true);
  const TComputedFigures Computed = ComputeFigures(Both);
  EXPECT_FALSE(Computed.Region);
  EXPECT_NE(Computed.Track, nullptr) << "the track's clients need no area";
  Figures.Accept(Both, Computed);
  EXPECT_NE(Figures.Refusal().find("object 0's circle of radius 1e-12"), std::string::npos) << Figures.Refusal();
  EXPECT_FALSE(Figures.RegionArea());
  EXPECT_TRUE(Figures.Missing(true, true).Empty());
  Figures.TrialsRan(PlacedTrial(3).State, TRandomSource{});
  EXPECT_TRUE(Figures.Refusal().empty()) << "a new trial may have its region";
}

}  // namespace
}  // namespace talvenor
