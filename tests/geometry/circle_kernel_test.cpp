#include "geometry/circle_kernel.h"

#include <boost/multiprecision/mpfr.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace talvenor {
namespace {

// The judge: the same decisions read off points built by the textbook
// construction (unit vectors along the centre line, divided by the root of
// the distance) in floating point of about 3300 bits. The cases' numbers lie
// within 2^120 of each other in size and the decisions are polynomials of
// degree at most 8 in them after one root, so a value that is not zero is
// above 2^-1000 of its scale, and the error of 3300 bits far below: a value
// below 2^-2400 of its scale is a zero.
using Expr = boost::multiprecision::number<boost::multiprecision::mpfr_float_backend<1000>, boost::multiprecision::et_off>;

int SignOf(const Expr& Value, const Expr& Scale) {
  if (abs(Value) <= Scale * boost::multiprecision::ldexp(Expr(1), -2400)) return 0;
  return Value > 0 ? 1 : -1;
}
struct TExactPoint {
  Expr X, Y;
};

TExactPoint ExactCrossing(const TCrossing& P) {
  const Expr Ax(P.A.X), Ay(P.A.Y), Ra(P.A.R), Rb(P.B.R);
  const Expr Dx = Expr(P.B.X) - Ax, Dy = Expr(P.B.Y) - Ay;
  const Expr D = sqrt(Dx * Dx + Dy * Dy);
  const Expr Along = (D * D + Ra * Ra - Rb * Rb) / (2 * D);
  Expr Half2 = Ra * Ra - Along * Along;
  if (SignOf(Half2, Ra * Ra) <= 0) Half2 = 0;
  const Expr Half = sqrt(Half2);
  const Expr Ux = Dx / D, Uy = Dy / D, Sense = P.Left ? 1 : -1;
  return {Ax + Along * Ux - Sense * Half * Uy, Ay + Along * Uy + Sense * Half * Ux};
}

int ExactSide(const TExactPoint& P, const TCircle& C) {
  const Expr Dx = P.X - Expr(C.X), Dy = P.Y - Expr(C.Y);
  const Expr Distance2 = Dx * Dx + Dy * Dy, R2 = Expr(C.R) * Expr(C.R);
  return SignOf(Distance2 - R2, Distance2 + R2);
}

int ExactOrder(const TCircle& C, const TExactPoint& P, const TExactPoint& Q) {
  const Expr Px = P.X - Expr(C.X), Py = P.Y - Expr(C.Y), Qx = Q.X - Expr(C.X), Qy = Q.Y - Expr(C.Y);
  const Expr Scale = Px * Px + Py * Py;
  auto Half = [&](const Expr& X, const Expr& Y) {
    const int SignY = SignOf(Y, Scale);
    return SignY > 0 || (SignY == 0 && SignOf(X, Scale) > 0) ? 0 : 1;
  };
  const int HalfP = Half(Px, Py), HalfQ = Half(Qx, Qy);
  if (HalfP != HalfQ) return HalfP < HalfQ ? -1 : 1;
  return -SignOf(Px * Qy - Py * Qx, Scale);
}

TCircleRelation ExactRelation(const TCircle& A, const TCircle& B) {
  const Expr Dx = Expr(A.X) - Expr(B.X), Dy = Expr(A.Y) - Expr(B.Y);
  const Expr D2 = Dx * Dx + Dy * Dy, Sum = Expr(A.R) + Expr(B.R), Difference = Expr(A.R) - Expr(B.R);
  if (D2 == 0) return A.R == B.R ? TCircleRelation::Coincident : TCircleRelation::Nested;
  const int Outer = SignOf(D2 - Sum * Sum, D2 + Sum * Sum), Inner = SignOf(D2 - Difference * Difference, D2 + Sum * Sum);
  if (Outer > 0) return TCircleRelation::Disjoint;
  if (Outer == 0) return TCircleRelation::ExternallyTangent;
  if (Inner > 0) return TCircleRelation::Crossing;
  return Inner == 0 ? TCircleRelation::InternallyTangent : TCircleRelation::Nested;
}

std::string Describe(const TCircle& C) {
  char Text[200];
  std::snprintf(Text, sizeof Text, "{%a, %a, %a}\n", C.X, C.Y, C.R);
  return Text;
}

bool Meets(TCircleRelation Relation) {
  return Relation == TCircleRelation::Crossing || Relation == TCircleRelation::ExternallyTangent ||
         Relation == TCircleRelation::InternallyTangent;
}

TEST(CircleKernel, RelationsOfHandPlacedPairs) {
  const double Tiny = std::nextafter(5.0, 6.0);  // one unit in the last place past touching
  struct TCase {
    TCircle A, B;
    TCircleRelation Expected;
  };
  const TCase Cases[] = {
      {{0, 0, 2}, {3, 4, 3}, TCircleRelation::ExternallyTangent},
      {{0, 0, 2}, {3, 4, std::nextafter(3.0, 2.0)}, TCircleRelation::Disjoint},
      {{0, 0, 2}, {3, 4, std::nextafter(3.0, 4.0)}, TCircleRelation::Crossing},
      {{0, 0, 8}, {3, 4, 3}, TCircleRelation::InternallyTangent},
      {{0, 0, std::nextafter(8.0, 9.0)}, {3, 4, 3}, TCircleRelation::Nested},
      {{0, 0, std::nextafter(8.0, 7.0)}, {3, 4, 3}, TCircleRelation::Crossing},
      {{1, 1, 1}, {1, 1, 1}, TCircleRelation::Coincident},
      {{1, 1, 1}, {1, 1, 2}, TCircleRelation::Nested},
      {{1, 1, 1}, {1, std::nextafter(1.0, 2.0), 1}, TCircleRelation::Crossing},
      {{0, 0, 2.5}, {Tiny, 0, 2.5}, TCircleRelation::Disjoint},
      // Far out in the double range the squares overflow a double but not the kernel.
      {{0, 0, 3e300}, {3e300, 4e300, 2e300}, TCircleRelation::ExternallyTangent},
      {{0, 0, 0x1p-1060}, {0x1p-1059, 0, 0x1p-1060}, TCircleRelation::ExternallyTangent},
      {{0, 0, 0}, {1, 0, 0}, TCircleRelation::Disjoint},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(Relate(Case.A, Case.B), Case.Expected) << Case.A.X << " " << Case.B.X << " " << Case.B.R;
    EXPECT_EQ(Relate(Case.B, Case.A), Case.Expected);
  }
}

TEST(CircleKernel, ThreeCirclesThroughOnePoint) {
  // Centres on the circle of radius 5 around the origin, radius 5: every
  // circle passes through the origin, and (3, 4) and (-3, 4) cross there and at (0, 8).
  const TCircle A{3, 4, 5}, B{-3, 4, 5}, C{4, 3, 5}, D{0, 8, 5};
  const TCrossing AtOrigin{A, B, true}, AtTop{A, B, false};  // the origin lies left of (3,4) -> (-3,4)
  EXPECT_EQ(CrossingSide(AtOrigin, C), 0);
  EXPECT_EQ(CrossingSide(AtTop, C), 1);
  EXPECT_EQ(CrossingSide(AtTop, D), -1);
  // On A, the origin as its crossing with B and with C is one point.
  EXPECT_EQ(CrossingOrder(AtOrigin, TCrossing{A, C, false}), ExactOrder(A, ExactCrossing(AtOrigin), ExactCrossing({A, C, false})));
  EXPECT_EQ(CrossingOrder(AtOrigin, TCrossing{A, C, ExactSide(ExactCrossing({A, C, true}), B) == 0}), 0);
  EXPECT_EQ(PointSide(A, 0, 0), 0);
  EXPECT_EQ(PointSide(A, 0, -0x1p-1074), 1);
}

// Circles drawn to sit at the decisions: centres and radii from a small
// lattice of tangent, coincident and triple-point positions, some nudged by
// one unit in the last place or by 1e-11 or 1e-15 of their size, all scaled
// from 1e-13 to 1e8.
std::vector<TCircle> DecisionCircles(std::mt19937_64& Random, double Scale) {
  const double Lattice[][3] = {{0, 0, 5}, {3, 4, 5}, {-3, 4, 5}, {4, 3, 5}, {0, 8, 5}, {6, 8, 5},
                               {0, 0, 2}, {3, 4, 3}, {0, 0, 8}, {5, 0, 5}, {10, 0, 5}, {1e-7, 2e-7, 5}};
  const double Nudges[] = {0, 0, 0, 1e-11, -1e-11, 1e-15, -1e-15};
  std::vector<TCircle> Circles;
  for (int K = 0; K < 6; ++K) {
    const auto& L = Lattice[Random() % std::size(Lattice)];
    double Values[3] = {L[0], L[1], L[2]};
    const int Which = static_cast<int>(Random() % 4);
    if (Which < 3) {
      const double Nudge = Nudges[Random() % std::size(Nudges)];
      Values[Which] = Random() % 3 == 0 ? std::nextafter(Values[Which], 1e9) : Values[Which] + Nudge * 10;
    }
    Circles.push_back({Values[0] * Scale, Values[1] * Scale, Values[2] * Scale});
  }
  return Circles;
}

TEST(CircleKernel, AgreesWithExactNumbersAtTheDecisions) {
  std::mt19937_64 Random(18);
  int Crossings = 0;
  for (double Scale : {0x1p-20, 1e-13, 0.1, 1.0, 3.0, 1e8}) {
    for (int Round = 0; Round < 40; ++Round) {
      const std::vector<TCircle> Circles = DecisionCircles(Random, Scale);
      for (std::size_t I = 0; I < Circles.size(); ++I)
        ASSERT_EQ(PointSide(Circles[I], Circles[(I + 1) % Circles.size()].X, Circles[0].Y),
                  ExactSide({Expr(Circles[(I + 1) % Circles.size()].X), Expr(Circles[0].Y)}, Circles[I]));
      const TCircle& Base = Circles[0];
      std::vector<std::pair<TCrossing, TExactPoint>> OnBase;
      for (std::size_t J = 1; J < Circles.size(); ++J) {
        const TCircleRelation Relation = Relate(Base, Circles[J]);
        ASSERT_EQ(Relation, ExactRelation(Base, Circles[J])) << Scale << " " << Round << " " << J;
        if (!Meets(Relation)) continue;
        for (bool Left : {true, false}) {
          const TCrossing P{Base, Circles[J], Left};
          const TExactPoint Exact = ExactCrossing(P);
          for (const TCircle& C : Circles) ASSERT_EQ(CrossingSide(P, C), ExactSide(Exact, C)) << Scale << " " << Round << " " << J << " " << Left << "\n" << Describe(Base) << Describe(Circles[J]) << Describe(C);
          OnBase.push_back({P, Exact});
          ++Crossings;
        }
      }
      for (const auto& [P, ExactP] : OnBase)
        for (const auto& [Q, ExactQ] : OnBase)
          ASSERT_EQ(CrossingOrder(P, Q), ExactOrder(Base, ExactP, ExactQ)) << Scale << " " << Round;
      for (const auto& [P, ExactP] : OnBase)
        for (const auto& [Q, ExactQ] : OnBase)
          ASSERT_EQ(KeyOrder(CrossingKey(P), CrossingKey(Q)), ExactOrder(Base, ExactP, ExactQ)) << Scale << " " << Round;
    }
  }
  EXPECT_GT(Crossings, 200);  // the lattice meets itself often enough to test the crossings
}

TEST(CircleKernel, AgreesWithExactNumbersOnRandomCircles) {
  std::mt19937_64 Random(25);
  std::uniform_real_distribution<double> Coordinate(0, 100), Radius(0.5, 30);
  for (int Round = 0; Round < 150; ++Round) {
    const TCircle A{Coordinate(Random), Coordinate(Random), Radius(Random)};
    const TCircle B{Coordinate(Random), Coordinate(Random), Radius(Random)};
    const TCircle C{Coordinate(Random), Coordinate(Random), Radius(Random)};
    const TCircle D{Coordinate(Random), Coordinate(Random), Radius(Random)};
    ASSERT_EQ(Relate(A, B), ExactRelation(A, B));
    if (Relate(A, B) != TCircleRelation::Crossing || Relate(A, D) != TCircleRelation::Crossing) continue;
    const TCrossing P{A, B, Round % 2 == 0}, Q{A, D, Round % 3 == 0};
    ASSERT_EQ(CrossingSide(P, C), ExactSide(ExactCrossing(P), C));
    ASSERT_EQ(CrossingOrder(P, Q), ExactOrder(A, ExactCrossing(P), ExactCrossing(Q)));
  }
}

// The diamond angle of a direction, as PointKey defines it.
Expr DiamondOf(const Expr& X, const Expr& Y) {
  if (Y >= 0) return X > 0 ? Y / (X + Y) : 1 - X / (Y - X);
  return X < 0 ? 2 + Y / (X + Y) : 3 + X / (X - Y);
}

TEST(CircleKernel, EqualRadiiKeysHoldTheExactPointsWithinTheirBounds) {
  // Circles of one radius around a base circle: near coincident at every
  // scale down to the least doubles (as skewed coordinates crowd them), near
  // touching, and ordinary.
  std::mt19937_64 Random(31);
  std::uniform_real_distribution<double> Unit(-1, 1);
  const double Offsets[] = {1e-300, 1e-40, 1e-20, 1e-9, 0.3, 1.0, 1.999, 1.999999999, 2 - 0x1p-40};
  for (double R : {1e-13, 1.0, 10.0, 1e4}) {
    for (double Base : {0.0, 1e-5, 50.0}) {
      const TCircle On{Base, Base * 1e-35, R};
      std::vector<std::pair<TCirclePoint, TExactPoint>> Points;
      for (double Offset : Offsets)
        for (int K = 0; K < 4; ++K) {
          const double Angle = 3.2 * Unit(Random);
          const TCircle Other{On.X + Offset * R * std::cos(Angle), On.Y + Offset * R * std::sin(Angle), R};
          if (Relate(On, Other) != TCircleRelation::Crossing) continue;
          for (bool Left : {true, false}) {
            const TPointKey Key = EqualRadiiCrossingKey(On, Other, Left);
            const TExactPoint Exact = ExactCrossing({On, Other, Left});
            if (Key.ErrorTurn < 4) {
              const Expr Turn = DiamondOf(Exact.X - Expr(On.X), Exact.Y - Expr(On.Y));
              ASSERT_LE(abs(Turn - Expr(Key.Turn)), Expr(Key.ErrorTurn)) << R << " " << Base << " " << Offset << " " << Left;
            }
            Points.push_back({Key.Point, Exact});
          }
        }
      for (const auto& [P, ExactP] : Points)
        for (const auto& [Q, ExactQ] : Points)
          ASSERT_EQ(PointKeyOrder(EqualRadiiCrossingKey(P.Crossing.A, P.Crossing.B, P.Crossing.Left),
                                  EqualRadiiCrossingKey(Q.Crossing.A, Q.Crossing.B, Q.Crossing.Left)),
                    ExactOrder(On, ExactP, ExactQ))
              << R << " " << Base;
    }
  }
}

// Crossings of one radius near angle 0 or pi of their circle, where the
// half is decided from the centre line's signs: (2, 4) crosses (0, 0) at
// radius 5 exactly at (5, 0), nudged by an ulp either way and mirrored, at
// scales from 2^-40 to 2^40; and centres far nearer than r and a hair apart
// in x (as skewed coordinates put them), some from a skewed crowd.
TEST(CircleKernel, HalvesOfCrossingsOfOneRadius) {
  std::vector<std::pair<TCircle, TCircle>> Pairs;
  for (double Scale : {1.0, 0x1p-40, 0x1p40})
    for (double Nx : {-1.0, 0.0, 1.0})
      for (double Ny : {-1.0, 0.0, 1.0})
        for (double Mirror : {1.0, -1.0}) {
          const double Bx = std::nextafter(2 * Scale, Nx * 4 * Scale) * Mirror, By = std::nextafter(4 * Scale, Ny * 8 * Scale);
          Pairs.push_back({{0, 0, 5 * Scale}, {Bx, By, 5 * Scale}});
          Pairs.push_back({{0, 0, 5 * Scale}, {Bx, -By, 5 * Scale}});
        }
  // Centres far nearer than r: their crossings' halves are where the general
  // filter fails.
  for (double Gap : {1e-300, 1e-225, 1e-104, 1e-40})
    for (double Dy : {0.2, -0.3, 1.9, 1e-119, -2e-37, 5e-27, -1e-150})
      Pairs.push_back({{Gap, 0, 1}, {2 * Gap, Dy, 1}}), Pairs.push_back({{3 * Gap, 0, 1}, {0, Dy, 1}});
  Pairs.push_back({{0, 1.2921441094236868e-119, 1}, {1.4497505105672661e-225, 2.3896716924744509e-122, 1}});
  Pairs.push_back({{1.0105743537798551e-104, 1.7591509214316082e-37, 1}, {3.3849564247520039e-199, 1.6919222180930132e-37, 1}});
  for (const auto& [A, B] : Pairs)
    for (bool Left : {true, false}) {
      const TExactPoint P = ExactCrossing({A, B, Left});
      const Expr Px = P.X - Expr(A.X), Py = P.Y - Expr(A.Y), Scale = Px * Px + Py * Py;
      const int SignY = SignOf(Py, Scale);
      const int Expected = SignY > 0 || (SignY == 0 && SignOf(Px, Scale) > 0) ? 0 : 1;
      ASSERT_EQ(PointHalf(CrossingPoint(A, B, Left)), Expected) << A.X << ',' << A.Y << ' ' << B.X << ',' << B.Y << " r " << A.R << (Left ? " left" : " right");
    }
}

}  // namespace
}  // namespace talvenor
