// The Delaunay neighbours against every pair: wherever two circles of one
// radius meet at a point that no other open disc holds (a point the
// boundary can pass from one to the other), each must be listed as the
// other's neighbour. Decided by the circle kernel pair by pair, on random
// and skewed centres, on centres on one line, on repeated centres, and on
// centres on one circle of radius r (all their circles through its centre,
// where the triangulation picks diagonals of its own).

#include "region/outside_neighbours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scene/distribution.h"
#include "tests/scenarios/scenarios.h"

namespace talvenor {
namespace {

std::vector<TCircle> CirclesAt(const std::vector<TDataPoint>& Centres, double R) {
  std::vector<TCircle> Circles;
  for (const TDataPoint& C : Centres) Circles.push_back({C.X, C.Y, R});
  return Circles;
}

// Whether the crossing (or touching point) of A and B on the given side lies in no other open disc.
bool OpenCrossing(const std::vector<TCircle>& Circles, int A, int B, bool Left) {
  for (int K = 0; K < static_cast<int>(Circles.size()); ++K)
    if (K != A && K != B && CrossingSide({Circles[A], Circles[B], Left}, Circles[K]) < 0) return false;
  return true;
}

// Returns how many meetings it checked.
int ExpectMeetingCirclesAreNeighbours(const std::vector<TCircle>& Circles) {
  const TOutsideNeighbours Graph(Circles);
  int Meetings = 0;
  for (int A = 0; A < static_cast<int>(Circles.size()); ++A) {
    const auto Of = Graph.Of(A);
    EXPECT_EQ(std::count(Of.begin(), Of.end(), A), 0);
    const TCircle& Own = Circles[Graph.FirstWithCentre(A)];
    EXPECT_TRUE(Own.X == Circles[A].X && Own.Y == Circles[A].Y && Graph.FirstWithCentre(A) <= A);
    for (int B = 0; B < static_cast<int>(Circles.size()); ++B) {
      if (B == A) continue;
      const TCircleRelation Relation = Relate(Circles[A], Circles[B]);
      if (Relation != TCircleRelation::Crossing && Relation != TCircleRelation::ExternallyTangent) continue;
      if (!OpenCrossing(Circles, A, B, true) && !OpenCrossing(Circles, A, B, false)) continue;
      ++Meetings;
      EXPECT_EQ(std::count(Of.begin(), Of.end(), B), 1) << A << " (" << Circles[A].X << ',' << Circles[A].Y << ") and " << B << " ("
                                                       << Circles[B].X << ',' << Circles[B].Y << ')';
    }
  }
  return Meetings;
}

TEST(OutsideNeighbours, CirclesMeetingOnTheBoundaryAreNeighboursOnRandomCentres) {
  for (const char* Distribution : {"uniform", "skewed:10", "skewed:100", "clusters:3:1"}) {
    SCOPED_TRACE(Distribution);
    const auto Placer = ParseDistribution(Distribution);
    int Meetings = 0;
    for (std::uint32_t Seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << "seed " << Seed);
      const TTrialState State = PrepareTrial(Seed, 40, 0.5, Placer.get());
      std::vector<TDataPoint> Centres(State.Objects.begin(), State.Objects.begin() + State.UsedObjects());
      for (double R : {8.0, 2.0, 0.5}) Meetings += ExpectMeetingCirclesAreNeighbours(CirclesAt(Centres, R));
    }
    EXPECT_GT(Meetings, 0);
  }
}

TEST(OutsideNeighbours, CirclesMeetingOnTheBoundaryAreNeighboursOnDegenerateCentres) {
  // The twelve points of x^2 + y^2 = 25 and the centre's neighbours on a
  // lattice of side 6: radius 5 puts all twelve circles through the origin.
  std::vector<TDataPoint> Ring;
  for (int X = -5; X <= 5; ++X)
    for (int Y = -5; Y <= 5; ++Y)
      if (X * X + Y * Y == 25) Ring.push_back({static_cast<double>(X), static_cast<double>(Y)});
  ASSERT_EQ(Ring.size(), 12u);
  std::vector<TDataPoint> Lattice;
  for (int I = 0; I < 8; ++I)
    for (int J = 0; J < 8; ++J) Lattice.push_back({6.0 * I, 6.0 * J});
  std::vector<TDataPoint> Repeated = {{0, 0}, {1, 0}, {0, 0}, {0.5, 0.5}, {1, 0}, {3, 1}};
  std::vector<TDataPoint> OnALine;
  for (int K = 0; K < 20; ++K) OnALine.push_back({0.75 * K, 0.75 * K});
  for (double R : {5.0, 4.2, 3.0 * 1.4142135623730951}) {
    SCOPED_TRACE(R);
    EXPECT_GT(ExpectMeetingCirclesAreNeighbours(CirclesAt(Ring, R)), 0);
    EXPECT_GT(ExpectMeetingCirclesAreNeighbours(CirclesAt(Lattice, R)), 0);
  }
  EXPECT_GT(ExpectMeetingCirclesAreNeighbours(CirclesAt(Repeated, 1)), 0);
  EXPECT_GT(ExpectMeetingCirclesAreNeighbours(CirclesAt(OnALine, 1)), 0);
  // Every circle of a repeated centre lists the others' neighbours, not its own centre.
  const TOutsideNeighbours Graph(CirclesAt(Repeated, 1));
  EXPECT_EQ(Graph.FirstWithCentre(2), 0);
  EXPECT_EQ(Graph.FirstWithCentre(4), 1);
  const auto Of = Graph.Of(2);
  EXPECT_EQ(std::count(Of.begin(), Of.end(), 0), 0);
  EXPECT_EQ(std::count(Of.begin(), Of.end(), 1) + std::count(Of.begin(), Of.end(), 4), 2);
}

}  // namespace
}  // namespace talvenor
