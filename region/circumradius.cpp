// The circle through a, b, c has radius rho = |ab| |bc| |ca| / (2 |det|),
// det = (b - a) x (c - a), so rho < r exactly when S = |ab|^2 |bc|^2 |ca|^2
// is below 4 r^2 det^2.
//
// The estimate, in extended (u = 2^-64): the differences of doubles are
// rounded once, and no square or product of them under- or overflows there
// (a nonzero square of a difference of doubles lies between 2^-2148 and
// 2^2051, a product of three far inside the range), so S is within 2^-60
// of the exact one relatively (14 roundings of u at most) and det within
// 2^-60 (|p| + |q|) (p and q its two products; 4 roundings). The factor
// 1 - 2^-40 leaves the comparisons' own rounding far behind. The exact sign
// evaluates the same polynomial in rationals, from the doubles themselves.

#include "region/circumradius.h"

#include <gmpxx.h>

#include <cmath>

namespace talvenor {

int CircumradiusEstimate(TSite A, TSite B, TSite C, double R) {
  const long double Ux = static_cast<long double>(B.X) - A.X, Uy = static_cast<long double>(B.Y) - A.Y;
  const long double Vx = static_cast<long double>(C.X) - A.X, Vy = static_cast<long double>(C.Y) - A.Y;
  const long double Wx = static_cast<long double>(C.X) - B.X, Wy = static_cast<long double>(C.Y) - B.Y;
  const long double Sides = (Ux * Ux + Uy * Uy) * (Vx * Vx + Vy * Vy) * (Wx * Wx + Wy * Wy);
  const long double P = Ux * Vy, Q = Uy * Vx, Det = std::fabs(P - Q), Error = 0x1p-60L * (std::fabs(P) + std::fabs(Q));
  const long double Diameter2 = 4 * static_cast<long double>(R) * R, Margin = 1 - 0x1p-40L;
  if (Sides * Margin > Diameter2 * (Det + Error) * (Det + Error)) return 1;
  if (Det > Error && Diameter2 * (Det - Error) * (Det - Error) * Margin > Sides) return -1;
  return 0;
}

int CircumradiusSign(TSite A, TSite B, TSite C, double R) {
  if (const int Estimate = CircumradiusEstimate(A, B, C, R); Estimate != 0) return Estimate;
  const mpq_class Ax(A.X), Ay(A.Y);
  const mpq_class Ux = mpq_class(B.X) - Ax, Uy = mpq_class(B.Y) - Ay;
  const mpq_class Vx = mpq_class(C.X) - Ax, Vy = mpq_class(C.Y) - Ay;
  const mpq_class Wx = Vx - Ux, Wy = Vy - Uy;
  const mpq_class Det = Ux * Vy - Uy * Vx;
  if (sgn(Det) == 0) return 1;
  const mpq_class Sides = (Ux * Ux + Uy * Uy) * (Vx * Vx + Vy * Vy) * (Wx * Wx + Wy * Wy);
  const mpq_class Rq(R);
  return sgn(Sides - 4 * Rq * Rq * Det * Det);
}

}  // namespace talvenor
