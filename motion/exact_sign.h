#pragma once
// The exact sign of a small polynomial of extended values: evaluated once in
// extended with a running bound on its error, and again in rationals only when
// the value lies within that bound.
//
// The bound. Every input is exact (Bound 0). With u = 2^-64 the unit roundoff
// of the 80-bit format, fl(a + b) is within u |a + b| <= 2u |fl(a + b)| of the
// exact sum (for u < 1/2), and fl(a b) within 2u |fl(a b)| of a b; so for
// operands known to within Ea and Eb,
//   sum:     E = Ea + Eb + 2u |fl(a + b)|
//   product: E = |a| Eb + |b| Ea + Ea Eb + 2u |fl(a b)|.
// The bounds themselves are computed in extended, each operation inflating
// them by at most (1 + u); a predicate here takes fewer than 100 operations,
// so the computed bound times (1 + 2^-40) covers the true error. The values
// the zone works with (coordinates below 1000, distances below 200, bearings
// of magnitude 1 or at least 1e-20) keep every product far from underflow, so
// a result of exactly 0 with a bound of 0 is exactly 0.

#include <cmath>
#include <gmpxx.h>

namespace talvenor {

/// An extended value and a bound on its distance from the exact value.
struct TBoundedReal {
  long double Value = 0;
  long double Bound = 0;
};

inline constexpr long double ExtendedRoundoff = 0x1p-64L;

inline TBoundedReal operator+(TBoundedReal A, TBoundedReal B) {
  const long double Value = A.Value + B.Value;
  return {Value, A.Bound + B.Bound + 2 * ExtendedRoundoff * std::fabs(Value)};
}
inline TBoundedReal operator-(TBoundedReal A, TBoundedReal B) { return A + TBoundedReal{-B.Value, B.Bound}; }
inline TBoundedReal operator*(TBoundedReal A, TBoundedReal B) {
  const long double Value = A.Value * B.Value;
  return {Value, std::fabs(A.Value) * B.Bound + std::fabs(B.Value) * A.Bound + A.Bound * B.Bound +
                     2 * ExtendedRoundoff * std::fabs(Value)};
}

/// The exact rational value of an extended number: its 64-bit significand
/// splits into two doubles without rounding.
inline mpq_class ExactRational(long double Value) {
  const double High = static_cast<double>(Value);
  const double Low = static_cast<double>(Value - High);
  mpq_class Result(High);
  Result += mpq_class(Low);
  return Result;
}

/// The exact sign (-1, 0 or 1) of Predicate(inputs): Predicate is a callable
/// template over the number type, Inputs the extended values it reads.
template <typename TPredicate, typename... TInputs>
int ExactSign(const TPredicate& Predicate, TInputs... Inputs) {
  const TBoundedReal Filtered = Predicate(TBoundedReal{static_cast<long double>(Inputs), 0}...);
  if (Filtered.Bound == 0 || std::fabs(Filtered.Value) > Filtered.Bound * (1 + 0x1p-40L))
    return (Filtered.Value > 0) - (Filtered.Value < 0);
  return sgn(mpq_class(Predicate(ExactRational(static_cast<long double>(Inputs))...)));
}

}  // namespace talvenor
