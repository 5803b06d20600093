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

}  // namespace
}  // namespace talvenor
