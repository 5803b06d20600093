// Discs left out of a crowd, held to a brute force: every point sampled on
// the circle of a disc marked lies nearer than r to another centre (so it
// is no point of the union's boundary), and discs that each carry part of
// that boundary are all kept. That the region stays as it is, where the
// discs kept leave the middle of a crowd open, the judge holds
// (region_judge_test.cpp, BandsWhoseMiddleIsLeftOut).

#include "region/covered_discs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "region/safe_region.h"
#include "tests/scenarios/scenarios.h"

namespace talvenor {
namespace {

const double Pi = std::acos(-1.0);

// Whether (X, Y) lies in some open disc but disc Own's, in extended.
bool InAnotherDisc(const std::vector<TCircle>& Discs, std::size_t Own, long double X, long double Y) {
  for (std::size_t J = 0; J < Discs.size(); ++J) {
    const long double Dx = X - Discs[J].X, Dy = Y - Discs[J].Y;
    if (J != Own && Dx * Dx + Dy * Dy < static_cast<long double>(Discs[J].R) * Discs[J].R) return true;
  }
  return false;
}

// Samples the circle of each marked disc.
void ExpectMarkedCirclesCovered(const std::vector<TCircle>& Discs, const std::vector<char>& Marks) {
  for (std::size_t I = 0; I < Discs.size(); ++I) {
    if (!Marks[I]) continue;
    for (int K = 0; K < 180; ++K) {
      const long double X = Discs[I].X + Discs[I].R * std::cos(2 * Pi * K / 180);
      const long double Y = Discs[I].Y + Discs[I].R * std::sin(2 * Pi * K / 180);
      ASSERT_TRUE(InAnotherDisc(Discs, I, X, Y)) << "disc " << I << " step " << K;
    }
  }
}

int MarkCount(const std::vector<char>& Marks) {
  int Count = 0;
  for (char Mark : Marks) Count += Mark;
  return Count;
}

TEST(CoveredDiscs, ACrowdLosesOnlyDiscsWhoseCirclesTheOthersCover) {
  std::mt19937_64 Random(7);
  std::uniform_real_distribution<double> Place(40, 42);
  for (double Radius : {1.0, 3.0}) {
    std::vector<TCircle> Discs;
    for (int I = 0; I < 600; ++I) Discs.push_back({Place(Random), Place(Random), Radius});
    Discs.push_back(Discs[17]);  // the same centre twice: the later one goes
    const std::vector<char> Marks = CoveredDiscs(Discs).Marks;
    EXPECT_TRUE(Marks.back());
    EXPECT_GT(MarkCount(Marks), 500) << "radius " << Radius;
    ExpectMarkedCirclesCovered(Discs, Marks);
  }
}

TEST(CoveredDiscs, DiscsEachOnTheBoundaryOfTheUnionAreAllKept) {
  // A ring of discs around a pocket, a row along a line and a tight group
  // with all its centres on one circle: each disc carries an arc.
  std::vector<std::vector<TCircle>> Scenes(3);
  for (int K = 0; K < 40; ++K) Scenes[0].push_back({50 + 5 * std::cos(2 * Pi * K / 40), 50 + 5 * std::sin(2 * Pi * K / 40), 1});
  for (int K = 0; K < 40; ++K) Scenes[1].push_back({10 + 0.05 * K, 20, 1});
  for (int K = 0; K < 40; ++K) Scenes[2].push_back({30 + 1e-3 * std::cos(2 * Pi * K / 40), 30 + 1e-3 * std::sin(2 * Pi * K / 40), 1});
  for (const std::vector<TCircle>& Discs : Scenes) EXPECT_EQ(MarkCount(CoveredDiscs(Discs).Marks), 0);
}

TEST(CoveredDiscs, SparseDiscsAreNotExamined) {
  std::mt19937_64 Random(3);
  std::uniform_real_distribution<double> Place(0, 100);
  std::vector<TCircle> Discs;
  for (int I = 0; I < 2000; ++I) Discs.push_back({Place(Random), Place(Random), 0.1});
  EXPECT_EQ(MarkCount(CoveredDiscs(Discs).Marks), 0);
}

TEST(CoveredDiscs, ObjectsOnALoneDiscLeftOnceAreAllGuards) {
  // A crowd that is thinned, and far from it two objects on one circle:
  // one disc is kept, and its hole's guards are both objects.
  std::mt19937_64 Random(11);
  std::uniform_real_distribution<double> Place(70, 72);
  std::vector<TDataPoint> Objects{{50, 10}};
  for (int I = 0; I < 400; ++I) Objects.push_back({Place(Random), Place(Random)});
  Objects.push_back({50, 10});
  const TSafeRegion Region = ComputeSafeRegion(HandPlacedTrial(Objects, 50, 50, 1));
  EXPECT_EQ(Region.Holes, 2);
  EXPECT_TRUE(std::binary_search(Region.Guards.begin(), Region.Guards.end(), 0));
  EXPECT_TRUE(std::binary_search(Region.Guards.begin(), Region.Guards.end(), 401));
}

}  // namespace
}  // namespace talvenor
