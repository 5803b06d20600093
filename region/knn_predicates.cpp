#include "region/knn_predicates.h"

#include <atomic>
#include <cmath>
#include <gmpxx.h>

namespace talvenor {
namespace {

constexpr long double Unit = 0x1p-64L;  // the extended format's unit roundoff

std::atomic<long> Fallbacks{0};

// A value in extended precision with a bound on its distance from the exact one.
struct TBounded {
  long double Value, Error;
};

// The product of three bounded values, its error bound expanded into positive
// terms so that no cancellation can shrink it, plus the product's own roundings.
TBounded Product(const TBounded& X, const TBounded& Y, const TBounded& Z) {
  const long double AX = std::fabs(X.Value), AY = std::fabs(Y.Value), AZ = std::fabs(Z.Value);
  const long double Inherited = X.Error * AY * AZ + AX * Y.Error * AZ + AX * AY * Z.Error + X.Error * Y.Error * AZ +
                                X.Error * AY * Z.Error + AX * Y.Error * Z.Error + X.Error * Y.Error * Z.Error;
  return {X.Value * Y.Value * Z.Value, Inherited + 2 * Unit * AX * AY * AZ};
}

TBounded Product(const TBounded& X, const TBounded& Y) { return Product(X, Y, {1, 0}); }

// Sum of terms: the error bounds add, and each addition rounds once more by
// at most Unit times the sum of the magnitudes.
template <std::size_t N>
TBounded Sum(const TBounded (&Terms)[N]) {
  long double Value = 0, Error = 0, Magnitude = 0;
  for (const TBounded& T : Terms) {
    Value += T.Value;
    Error += T.Error;
    Magnitude += std::fabs(T.Value);
  }
  // N additions each off by Unit times a partial sum; the bound's own sums, a few Unit more.
  return {Value, (Error + N * Unit * Magnitude) * (1 + 16 * Unit)};
}

// Sign of a filtered value, 0 when the filter cannot decide (even if it is 0).
int FilteredSign(const TBounded& X, bool& Decided) {
  Decided = std::fabs(X.Value) > X.Error;
  return X.Value > 0 ? 1 : -1;
}

struct TExactLine {
  mpq_class A, B, C;
};

TExactLine Exact(const TCellLine& L) {
  if (L.Near < 0) return {mpq_class(L.BoxA), mpq_class(L.BoxB), mpq_class(L.BoxC)};
  const mpq_class Nx(L.NearPoint.X), Ny(L.NearPoint.Y), Fx(L.FarPoint.X), Fy(L.FarPoint.Y);
  return {2 * (Fx - Nx), 2 * (Fy - Ny), Fx * Fx + Fy * Fy - Nx * Nx - Ny * Ny};
}

int SignOf(const mpq_class& X) { return sgn(X); }

}  // namespace

TCellLine BisectorLine(int Near, const TDataPoint& NearPoint, int Far, const TDataPoint& FarPoint) {
  TCellLine L;
  const long double Nx = NearPoint.X, Ny = NearPoint.Y, Fx = FarPoint.X, Fy = FarPoint.Y;
  L.A = 2 * (Fx - Nx);
  L.B = 2 * (Fy - Ny);
  L.C = (Fx * Fx + Fy * Fy) - (Nx * Nx + Ny * Ny);
  // One rounding of the difference (doubling is exact); two squares, two sums
  // and a difference, each within Unit of the sum of the squares.
  L.ErrorA = 2 * Unit * std::fabs(L.A);
  L.ErrorB = 2 * Unit * std::fabs(L.B);
  L.ErrorC = 6 * Unit * (Fx * Fx + Fy * Fy + Nx * Nx + Ny * Ny);
  L.Near = Near;
  L.Far = Far;
  L.NearPoint = NearPoint;
  L.FarPoint = FarPoint;
  return L;
}

TCellLine BoxLine(double A, double B, double C) {
  TCellLine L;
  L.A = L.BoxA = A;
  L.B = L.BoxB = B;
  L.C = L.BoxC = C;
  return L;
}

int SideOfMeeting(const TCellLine& First, const TCellLine& Second, const TCellLine& Third) {
  const TBounded A1{First.A, First.ErrorA}, B1{First.B, First.ErrorB}, C1{First.C, First.ErrorC};
  const TBounded A2{Second.A, Second.ErrorA}, B2{Second.B, Second.ErrorB}, C2{Second.C, Second.ErrorC};
  const TBounded A3{Third.A, Third.ErrorA}, B3{Third.B, Third.ErrorB}, C3{Third.C, Third.ErrorC};
  auto Negated = [](TBounded X) { return TBounded{-X.Value, X.Error}; };
  // The meeting point is ((C1 B2 - C2 B1), (A1 C2 - A2 C1)) / Delta; Third's
  // value there, times Delta, is Numerator.
  const TBounded Delta = Sum({Product(A1, B2), Negated(Product(A2, B1))});
  const TBounded Numerator = Sum({Product(A3, C1, B2), Negated(Product(A3, C2, B1)), Product(B3, A1, C2),
                                  Negated(Product(B3, A2, C1)), Negated(Product(C3, A1, B2)), Product(C3, A2, B1)});
  bool DeltaDecided = false, NumeratorDecided = false;
  const int DeltaSign = FilteredSign(Delta, DeltaDecided);
  const int NumeratorSign = FilteredSign(Numerator, NumeratorDecided);
  if (DeltaDecided && NumeratorDecided) return DeltaSign * NumeratorSign;
  ++Fallbacks;
  const TExactLine L1 = Exact(First), L2 = Exact(Second), L3 = Exact(Third);
  const mpq_class D = L1.A * L2.B - L2.A * L1.B;
  const mpq_class N = L3.A * (L1.C * L2.B - L2.C * L1.B) + L3.B * (L1.A * L2.C - L2.A * L1.C) - L3.C * D;
  return SignOf(D) * SignOf(N);
}

long ExactFallbacks() { return Fallbacks.load(); }

}  // namespace talvenor
