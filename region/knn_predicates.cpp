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

// Sums and products of bounded values for the circle's predicates: each adds
// its operands' propagated bounds, its own rounding (within 2u of the rounded
// result) and the least positive extended value, which covers a result that
// underflows.
constexpr long double Underflow = 0x1p-16445L;

TBounded operator+(const TBounded& X, const TBounded& Y) {
  const long double Value = X.Value + Y.Value;
  return {Value, X.Error + Y.Error + 2 * Unit * std::fabs(Value) + Underflow};
}

TBounded operator-(const TBounded& X, const TBounded& Y) { return X + TBounded{-Y.Value, Y.Error}; }

TBounded operator*(const TBounded& X, const TBounded& Y) {
  const long double Value = X.Value * Y.Value;
  return {Value, std::fabs(X.Value) * Y.Error + std::fabs(Y.Value) * X.Error + X.Error * Y.Error +
                     2 * Unit * std::fabs(Value) + Underflow};
}

template <typename T>
struct TLineOf {
  T A, B, C;
};

using TExactLine = TLineOf<mpq_class>;

TLineOf<TBounded> Filtered(const TCellLine& L) { return {{L.A, L.ErrorA}, {L.B, L.ErrorB}, {L.C, L.ErrorC}}; }

TExactLine Exact(const TCellLine& L) {
  if (L.Near < 0) return {mpq_class(L.BoxA), mpq_class(L.BoxB), mpq_class(L.BoxC)};
  const mpq_class Ox(L.Origin.X), Oy(L.Origin.Y);
  const mpq_class Nx = L.NearPoint.X - Ox, Ny = L.NearPoint.Y - Oy, Fx = L.FarPoint.X - Ox, Fy = L.FarPoint.Y - Oy;
  return {2 * (Fx - Nx), 2 * (Fy - Ny), Fx * Fx + Fy * Fy - Nx * Nx - Ny * Ny};
}

int SignOf(const mpq_class& X) { return sgn(X); }

// The sign of a value filtered as Filtered, or else computed exactly by Exact.
// The bound, itself rounded in fewer than 2^20 operations, is widened by
// 2^-40 to cover its own roundings; one that overflowed decides nothing.
template <typename TExact>
int FilteredOrExact(const TBounded& Filtered, const TExact& Exact) {
  const long double Widened = Filtered.Error * (1 + 0x1p-40L);
  if (std::isfinite(Filtered.Value) && std::isfinite(Widened) && std::fabs(Filtered.Value) > Widened)
    return Filtered.Value > 0 ? 1 : -1;
  ++Fallbacks;
  return SignOf(Exact());
}

// The point where lines P and Q meet is (X, Y) / Delta.
template <typename T>
struct TMeetingOf {
  T X, Y, Delta;
};

template <typename T>
TMeetingOf<T> MeetingOf(const TLineOf<T>& P, const TLineOf<T>& Q) {
  return {T(P.C * Q.B - Q.C * P.B), T(P.A * Q.C - Q.A * P.C), T(P.A * Q.B - Q.A * P.B)};
}

// Delta^2 (|m - c|^2 - r^2) for the meeting point m: degree 6 in the objects' coordinates.
template <typename T>
T CircleValue(const TLineOf<T>& P, const TLineOf<T>& Q, const T& Cx, const T& Cy, const T& R) {
  const TMeetingOf<T> M = MeetingOf(P, Q);
  const T U = M.X - Cx * M.Delta, V = M.Y - Cy * M.Delta;
  return T(U * U + V * V - R * R * (M.Delta * M.Delta));
}

// (A cx + B cy - C)^2 - r^2 (A^2 + B^2): the squared distance of the centre
// from the line, less r^2, times A^2 + B^2 > 0. Degree 4.
template <typename T>
T LineValue(const TLineOf<T>& L, const T& Cx, const T& Cy, const T& R) {
  const T W = L.A * Cx + L.B * Cy - L.C;
  return T(W * W - R * R * (L.A * L.A + L.B * L.B));
}

// Delta (B, -A).(m - c) for the meeting point m of L and Q: degree 4.
template <typename T>
T AlongValue(const TLineOf<T>& L, const TLineOf<T>& Q, const T& Cx, const T& Cy) {
  const TMeetingOf<T> M = MeetingOf(L, Q);
  return T(L.B * (M.X - Cx * M.Delta) - L.A * (M.Y - Cy * M.Delta));
}

TBounded Held(double X) { return {X, 0}; }

}  // namespace

TCellLine BisectorLine(int Near, const TDataPoint& NearPoint, int Far, const TDataPoint& FarPoint, const TDataPoint& Origin) {
  TCellLine L;
  L.A = 2 * (static_cast<long double>(FarPoint.X) - NearPoint.X);
  L.B = 2 * (static_cast<long double>(FarPoint.Y) - NearPoint.Y);
  const long double Nx = static_cast<long double>(NearPoint.X) - Origin.X, Ny = static_cast<long double>(NearPoint.Y) - Origin.Y;
  const long double Fx = static_cast<long double>(FarPoint.X) - Origin.X, Fy = static_cast<long double>(FarPoint.Y) - Origin.Y;
  L.C = (Fx * Fx + Fy * Fy) - (Nx * Nx + Ny * Ny);
  // One rounding of the difference (doubling is exact). For C: four
  // differences from the origin, each within Unit of its value, so each
  // square within 3.1 Unit of its own; two sums and a difference, each within
  // Unit of the sum of the squares.
  L.ErrorA = 2 * Unit * std::fabs(L.A);
  L.ErrorB = 2 * Unit * std::fabs(L.B);
  L.ErrorC = 8 * Unit * (Fx * Fx + Fy * Fy + Nx * Nx + Ny * Ny);
  L.Origin = Origin;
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

int MeetingCircleSide(const TCellLine& First, const TCellLine& Second, const TReachCircle& Circle) {
  return FilteredOrExact(CircleValue(Filtered(First), Filtered(Second), Held(Circle.X), Held(Circle.Y), Held(Circle.R)), [&] {
    return CircleValue(Exact(First), Exact(Second), mpq_class(Circle.X), mpq_class(Circle.Y), mpq_class(Circle.R));
  });
}

int LineCircleSide(const TCellLine& Line, const TReachCircle& Circle) {
  return FilteredOrExact(LineValue(Filtered(Line), Held(Circle.X), Held(Circle.Y), Held(Circle.R)), [&] {
    return LineValue(Exact(Line), mpq_class(Circle.X), mpq_class(Circle.Y), mpq_class(Circle.R));
  });
}

int MeetingAlongLine(const TCellLine& Line, const TCellLine& Other, const TReachCircle& Circle) {
  const TLineOf<TBounded> L = Filtered(Line), Q = Filtered(Other);
  const int DeltaSign = FilteredOrExact(MeetingOf(L, Q).Delta, [&] { return MeetingOf(Exact(Line), Exact(Other)).Delta; });
  return DeltaSign * FilteredOrExact(AlongValue(L, Q, Held(Circle.X), Held(Circle.Y)), [&] {
           return AlongValue(Exact(Line), Exact(Other), mpq_class(Circle.X), mpq_class(Circle.Y));
         });
}

long ExactFallbacks() { return Fallbacks.load(); }

}  // namespace talvenor
