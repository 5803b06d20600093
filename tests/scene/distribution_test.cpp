// The distributions against what they promise: the window's placement kept to
// the bit, every object inside the data space, the same objects for a seed,
// and the shapes checked by statistics with their error bounds.

#include "scene/distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/scenarios/scenarios.h"
#include "trial/extended_math.h"
#include "trial/sweep.h"
#include "trial/trail_sink.h"
#include "trial/object_placer.h"

namespace talvenor {
namespace {

std::vector<TDataPoint> Place(const TObjectPlacer& Placer, int Count, std::uint32_t Seed) {
  std::vector<TDataPoint> Objects(static_cast<std::size_t>(Count));
  TRandomSource Random;
  Random.Seed(Seed);
  Placer.Place(Objects, Random);
  return Objects;
}

bool SameBits(const std::vector<TDataPoint>& A, const std::vector<TDataPoint>& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (std::memcmp(&A[I], &B[I], sizeof A[I]) != 0) return false;
  return true;
}

// Brute force over all pairs.
double MeanNearestNeighbour(const std::vector<TDataPoint>& Points) {
  double Sum = 0;
  for (const TDataPoint& P : Points) {
    double Nearest = std::numeric_limits<double>::infinity();
    for (const TDataPoint& Q : Points)
      if (&P != &Q) Nearest = std::min(Nearest, std::hypot(P.X - Q.X, P.Y - Q.Y));
    Sum += Nearest;
  }
  return Sum / static_cast<double>(Points.size());
}

TEST(Distribution, UniformIsTheTrialsOwnPlacementToTheBit) {
  const TUniformPlacer Uniform;
  for (std::uint32_t Seed : {1U, 12000U, 0xFFFFFFFFU}) {
    const TTrialState Plain = PrepareTrial(Seed, 5000, 10);
    const TTrialState Placed = PrepareTrial(Seed, 5000, 10, &Uniform);
    EXPECT_EQ(std::memcmp(Plain.Objects.data(), Placed.Objects.data(), 5000 * sizeof(TDataPoint)), 0) << Seed;
    EXPECT_EQ(Plain.QueryX, Placed.QueryX);
    EXPECT_EQ(Plain.QueryY, Placed.QueryY);
  }
  // The first object of seed 1, as the window places it.
  EXPECT_EQ(Place(Uniform, 1, 1)[0].X, 3.1379939522594213);
  EXPECT_EQ(Place(Uniform, 1, 1)[0].Y, 86.10484672244638);
}

TEST(Distribution, EveryKindIsReproducibleAndInsideTheDataSpace) {
  for (const char* Kind : {"uniform", "clusters:5:2", "clusters:1:0", "clusters:3:100", "clusters:5000:0.5", "skewed:3",
                           "skewed:0.01", "skewed:100"}) {
    const auto Placer = ParseDistribution(Kind);
    const auto Objects = Place(*Placer, 5000, 77);
    EXPECT_TRUE(SameBits(Objects, Place(*Placer, 5000, 77))) << Kind;
    EXPECT_FALSE(SameBits(Objects, Place(*Placer, 5000, 78))) << Kind;
    for (const TDataPoint& Object : Objects) {
      ASSERT_TRUE(Object.X >= 0 && Object.X < 100 && Object.Y >= 0 && Object.Y < 100) << Kind << " " << Object.X << " " << Object.Y;
    }
  }
}

TEST(Distribution, TheQueryPointFollowsTheObjects) {
  // Placed objects draw more numbers than uniform ones, and the query point comes after them.
  const auto Clusters = ParseDistribution("clusters:4:3");
  const TTrialState State = PrepareTrial(5, 100, 1, Clusters.get());
  TRandomSource Random;
  Random.Seed(5);
  std::vector<TDataPoint> Objects(100);
  Clusters->Place(Objects, Random);
  EXPECT_EQ(State.QueryX, static_cast<double>(Random.NextReal() * 80 + 10));
  EXPECT_EQ(State.QueryY, static_cast<double>(Random.NextReal() * 80 + 10));
}

TEST(Distribution, NormalPairsHaveTheMomentsOfTheStandardNormal) {
  constexpr int Pairs = 20000;
  constexpr double Values = 2.0 * Pairs;
  TRandomSource Random;
  Random.Seed(2024);
  double Sum = 0, Squares = 0, Products = 0, WithinOne = 0;
  for (int I = 0; I < Pairs; ++I) {
    const TNormalPair Pair = NormalPair(Random);
    for (long double Z : {Pair.First, Pair.Second}) {
      Sum += static_cast<double>(Z);
      Squares += static_cast<double>(Z * Z);
      WithinOne += std::fabs(static_cast<double>(Z)) < 1 ? 1 : 0;
    }
    Products += static_cast<double>(Pair.First * Pair.Second);
  }
  // Five standard errors each: mean 1/sqrt(n), variance sqrt(2/n), product
  // 1/sqrt(pairs), and the binomial error of the share within one deviation.
  const double PWithinOne = std::erf(1 / std::sqrt(2.0));
  EXPECT_NEAR(Sum / Values, 0, 5 / std::sqrt(Values));
  EXPECT_NEAR(Squares / Values, 1, 5 * std::sqrt(2 / Values));
  EXPECT_NEAR(Products / Pairs, 0, 5 / std::sqrt(double{Pairs}));
  EXPECT_NEAR(WithinOne / Values, PWithinOne, 5 * std::sqrt(PWithinOne * (1 - PWithinOne) / Values));
}

TEST(Distribution, OneClusterSpreadsAroundItsCentreWithTheStatedDeviation) {
  constexpr int Count = 5000;
  constexpr double Spread = 1.5;
  // The centre is the first two draws; the first seed that puts it far from
  // every edge, so that redrawing objects outside the data space does not bias the spread.
  std::uint32_t Seed = 0;
  double CentreX = 0, CentreY = 0;
  while (!(CentreX > 20 && CentreX < 80 && CentreY > 20 && CentreY < 80)) {
    TRandomSource Random;
    Random.Seed(++Seed);
    CentreX = static_cast<double>(Random.NextReal() * 100), CentreY = static_cast<double>(Random.NextReal() * 100);
  }
  const auto Objects = Place(TClusterPlacer(1, Spread), Count, Seed);
  double SumX = 0, SumY = 0, SquaresX = 0, SquaresY = 0;
  for (const TDataPoint& Object : Objects) {
    SumX += Object.X - CentreX, SumY += Object.Y - CentreY;
    SquaresX += (Object.X - CentreX) * (Object.X - CentreX), SquaresY += (Object.Y - CentreY) * (Object.Y - CentreY);
  }
  const double N = Count;
  for (double Sum : {SumX, SumY}) EXPECT_NEAR(Sum / N, 0, 5 * Spread / std::sqrt(N));
  // The sample deviation's standard error is about sigma / sqrt(2n).
  for (double Squares : {SquaresX, SquaresY}) EXPECT_NEAR(std::sqrt(Squares / N), Spread, 5 * Spread / std::sqrt(2 * N));
}

TEST(Distribution, ClustersCrowdTheirObjectsTogether) {
  constexpr int Count = 1000;
  // Uniform points in a 100 x 100 square: mean nearest-neighbour distance
  // 0.5 sqrt(A / n) + (0.0514 + 0.041 / sqrt(n)) P / n with the edge correction
  // (Donnelly), standard error 0.26136 sqrt(A) / n (Clark and Evans).
  const double UniformMean = 0.5 * std::sqrt(1e4 / Count) + (0.0514 + 0.041 / std::sqrt(Count)) * 400 / Count;
  const double UniformError = 0.26136 * 100 / Count;
  EXPECT_NEAR(MeanNearestNeighbour(Place(TUniformPlacer(), Count, 9)), UniformMean, 5 * UniformError);
  // Five clusters of deviation 2 put 200 points in a few square units each:
  // for clusters apart, 0.5 sqrt(K / n) 2 sqrt(2 pi) S = 0.35, a fifth of
  // uniform's 1.60. The stated margin: below half of uniform's.
  for (std::uint32_t Seed : {9U, 10U, 11U}) EXPECT_LT(MeanNearestNeighbour(Place(TClusterPlacer(5, 2), Count, Seed)), UniformMean / 2) << Seed;
}

TEST(Distribution, SkewedCoordinatesHaveTheMeanThePowerPredicts) {
  constexpr int Count = 5000;
  for (double Power : {0.5, 1.0, 2.0, 5.0, 20.0}) {
    double Sum = 0;
    for (const TDataPoint& Object : Place(TSkewedPlacer(Power), Count, 31)) Sum += Object.X + Object.Y;
    // E[100 u^A] = 100 / (A + 1), variance 100^2 (1 / (2A + 1) - 1 / (A + 1)^2),
    // over 2 n independent coordinates; five standard errors.
    const double Mean = 100 / (Power + 1);
    const double Deviation = 100 * std::sqrt(1 / (2 * Power + 1) - 1 / ((Power + 1) * (Power + 1)));
    EXPECT_NEAR(Sum / (2 * Count), Mean, 5 * Deviation / std::sqrt(2.0 * Count)) << Power;
  }
}

TEST(Distribution, ProcessorPowerAndLogarithmAgreeWithTheLibrary) {
  for (long double X : {1.0L, 0.5L, 0.1L, 1e-9L, 0x1p-32L, 0.999999999767L}) {
    EXPECT_NEAR(static_cast<double>(ProcessorLn(X)), static_cast<double>(std::log(X)), 1e-15 * std::fabs(std::log(X)) + 1e-300) << X;
    for (long double P : {0.01L, 0.5L, 1.0L, 3.0L, 100.0L}) {
      const long double Expected = std::pow(X, P);
      EXPECT_NEAR(static_cast<double>(ProcessorPow(X, P) / Expected), 1.0, 1e-15) << X << "^" << P;
    }
  }
  EXPECT_EQ(ProcessorPow(0.25L, 0.5L), 0.5L);
  EXPECT_EQ(ProcessorPow(0.5L, 3.0L), 0.125L);
}

TEST(Distribution, TrialsPastFiveThousandObjectsSweepAlikeBothWays) {
  // Objects beyond the typed bound, the count set as a points file sets it:
  // both sweeps must give the same distances to the bit. Radii that change the
  // answer within a few probes keep the reference quick on so many objects.
  class TMany final : public TObjectPlacer {
   public:
    std::int32_t ObjectCount(std::int32_t) const override { return 12000; }
    void Place(std::span<TDataPoint> Objects, TRandomSource& Random) const override { PlaceUniformObjects(Objects, Random); }
  };
  const TMany Many;
  for (double Radius : {4.0, 10.0}) {
    TTrialState Fast = PrepareTrial(4242, 10, Radius, &Many);
    ASSERT_EQ(Fast.UsedObjects(), 12000);
    ASSERT_EQ(Fast.StartSignature.size(), 12000U);
    TTrialState Reference = Fast;
    TNoTrail Ignore;
    SweepFast(Fast, Ignore);
    SweepReference(Reference, Ignore);
    EXPECT_EQ(std::memcmp(Fast.SafeDist.data(), Reference.SafeDist.data(), sizeof Fast.SafeDist), 0) << Radius;
  }
}

TEST(Distribution, TextsThatNameNoDistributionSayWhatIsWrong) {
  const std::vector<std::pair<const char*, const char*>> Cases = {
      {"", "the distribution is uniform, clusters:K:S or skewed:A, not ''"},
      {"normal", "the distribution is uniform, clusters:K:S or skewed:A, not 'normal'"},
      {"Uniform", "the distribution is uniform, clusters:K:S or skewed:A, not 'Uniform'"},
      {"uniform:2", "uniform takes no numbers, not 'uniform:2'"},
      {"clusters:5", "clusters needs a whole count and a spread, as in clusters:8:2.5, not 'clusters:5'"},
      {"clusters:2.5:1", "clusters needs a whole count and a spread, as in clusters:8:2.5, not 'clusters:2.5:1'"},
      {"clusters:5:1,5", "clusters needs a whole count and a spread, as in clusters:8:2.5, not 'clusters:5:1,5'"},
      {"clusters:5:2:1", "clusters needs a whole count and a spread, as in clusters:8:2.5, not 'clusters:5:2:1'"},
      {"clusters:0:2", "the cluster count must lie from 1 to 5000"},
      {"clusters:5001:2", "the cluster count must lie from 1 to 5000"},
      {"clusters:5:-0.1", "the cluster spread must lie from 0 to 100"},
      {"clusters:5:nan", "the cluster spread must lie from 0 to 100"},
      {"clusters:5:100.5", "the cluster spread must lie from 0 to 100"},
      {"skewed", "skewed needs a power, as in skewed:3, not 'skewed'"},
      {"skewed:", "skewed needs a power, as in skewed:3, not 'skewed:'"},
      {"skewed: 3", "skewed needs a power, as in skewed:3, not 'skewed: 3'"},
      {"skewed:0", "the skew power must lie from 0.01 to 100"},
      {"skewed:-2", "the skew power must lie from 0.01 to 100"},
      {"skewed:inf", "the skew power must lie from 0.01 to 100"},
  };
  for (const auto& [Text, Message] : Cases) {
    try {
      ParseDistribution(Text);
      ADD_FAILURE() << "accepted '" << Text << "'";
    } catch (const EDistributionError& Error) {
      EXPECT_STREQ(Error.what(), Message);
    }
  }
}

}  // namespace
}  // namespace talvenor
