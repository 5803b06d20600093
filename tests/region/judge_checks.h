#pragma once
// The region and its judge compared on one trial: the holes and guards must be
// the same, the area within the region's stated rounding.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "region/safe_region.h"
#include "scene/distribution.h"
#include "tests/region/region_judge.h"
#include "tests/scenarios/scenarios.h"

namespace talvenor {

inline const long double ClipArea = 3.141592653589793238462643383279502884L * 150 * 150;

// The region's area is the arc-polygon sum of exactly decided loops, within
// the error bound it states.
inline long double AreaBound(const TSafeRegion& Region, const TJudgedRegion& Judged) {
  return Region.AreaError + Judged.AreaBound;
}

inline std::string Describe(const TTrialState& State) {
  std::ostringstream Text;
  Text.precision(17);
  Text << "# query\t" << State.QueryX << '\t' << State.QueryY << "\nradius " << State.Radius << "\nx\ty\n";
  for (int I = 0; I < State.UsedObjects(); ++I) Text << State.Objects[I].X << '\t' << State.Objects[I].Y << '\n';
  return Text.str();
}

// The neighbours found over the grid or from the Delaunay graph decide only
// the cost: the regions are the same to the last bit.
inline void ExpectSameRegion(const TSafeRegion& A, const TSafeRegion& B) {
  EXPECT_EQ(A.Area, B.Area);
  EXPECT_EQ(A.AreaError, B.AreaError);
  EXPECT_EQ(A.Perimeter, B.Perimeter);
  EXPECT_EQ(A.Holes, B.Holes);
  EXPECT_EQ(A.Guards, B.Guards);
  ASSERT_EQ(A.Loops.size(), B.Loops.size());
  for (std::size_t L = 0; L < A.Loops.size(); ++L) {
    ASSERT_EQ(A.Loops[L].Arcs.size(), B.Loops[L].Arcs.size());
    for (std::size_t K = 0; K < A.Loops[L].Arcs.size(); ++K) {
      const TRegionArc &Pa = A.Loops[L].Arcs[K], &Pb = B.Loops[L].Arcs[K];
      EXPECT_TRUE(Pa.Object == Pb.Object && Pa.StartAngle == Pb.StartAngle && Pa.Sweep == Pb.Sweep) << "loop " << L << " arc " << K;
    }
  }
}

inline void ExpectJudgeAgrees(const TTrialState& State) {
  const TSafeRegion Region = ComputeSafeRegion(State);
  const TJudgedRegion Judged = JudgeSafeRegion(State);
  SCOPED_TRACE(Describe(State));
  {
    SCOPED_TRACE("over the grid");
    ExpectSameRegion(ComputeSafeRegion(State, TNeighbourSearch::Grid), Region);
  }
  {
    SCOPED_TRACE("from the Delaunay graph");
    ExpectSameRegion(ComputeSafeRegion(State, TNeighbourSearch::Delaunay), Region);
  }
  if (!Judged.QueryInside) {
    EXPECT_EQ(Region.Area, 0);
    EXPECT_TRUE(Region.Loops.empty());
    return;
  }
  EXPECT_LE(std::fabs(Region.Area - Judged.Area), AreaBound(Region, Judged)) << Region.Area << " against " << Judged.Area;
  EXPECT_EQ(Region.Holes, Judged.Holes);
  EXPECT_EQ(Region.Guards, Judged.Guards);
}

struct TRandomCase {
  const char* Distribution;
  int Objects;
  double Radius;
};

// Few objects keep the exact arithmetic quick; the radii go from lone holes
// to cells of many overlapping discs.
inline const TRandomCase RandomCases[] = {
    {"uniform", 3, 20},         {"uniform", 12, 5},          {"uniform", 40, 2},          {"uniform", 60, 10},
    {"clusters:3:2", 20, 1},    {"clusters:2:0.5", 30, 0.7}, {"clusters:5:1", 60, 3},     {"skewed:10", 30, 1},
    {"skewed:30", 20, 0.5},     {"skewed:100", 30, 0.5},     {"skewed:100", 30, 2},       {"skewed:50", 10, 30},
};

// The random cases on the seeds from First to Last.
inline void ExpectRandomTrialsAgree(std::uint32_t First, std::uint32_t Last) {
  for (const TRandomCase& Case : RandomCases) {
    SCOPED_TRACE(Case.Distribution);
    const auto Placer = ParseDistribution(Case.Distribution);
    for (std::uint32_t Seed = First; Seed <= Last; ++Seed) {
      SCOPED_TRACE(testing::Message() << "seed " << Seed);
      ExpectJudgeAgrees(PrepareTrial(Seed, Case.Objects, Case.Radius, Placer.get()));
    }
  }
}

}  // namespace talvenor
