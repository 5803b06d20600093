#pragma once
// Extended-precision helpers shared by the sweep and the scenes: the processor's
// sine, cosine, logarithm and power, and the constants held in extended precision.

namespace talvenor {

/// The extended value nearest to pi.
inline constexpr long double PiExtended = 3.141592653589793238462643383279502884L;

/// The larger of X and 0 as the C library's fmax gives it (0 for a NaN; -0
/// stays -0), without the call: on x87 the compiler leaves fmaxl to libm, and
/// the exact boundaries take it for every crossing.
inline long double AtLeastZero(long double X) { return X >= 0 ? X : 0.0L; }

/// Cosine and sine as the x87 instructions give them. glibc's cosl and sinl are
/// software routines whose last bits can differ, and the safe distances depend
/// on those bits wherever a probe lands within rounding of the radius.
inline long double ProcessorCos(long double X) {
#if defined(__x86_64__) || defined(__i386__)
  long double Result;
  __asm__("fcos" : "=t"(Result) : "0"(X));
  return Result;
#else
  return __builtin_cosl(X);
#endif
}

inline long double ProcessorSin(long double X) {
#if defined(__x86_64__) || defined(__i386__)
  long double Result;
  __asm__("fsin" : "=t"(Result) : "0"(X));
  return Result;
#else
  return __builtin_sinl(X);
#endif
}

/// The angle of (X, Y) in (-pi, pi] as the x87 instruction gives it (fpatan).
inline long double ProcessorAtan2(long double Y, long double X) {
#if defined(__x86_64__) || defined(__i386__)
  long double Result;
  __asm__("fpatan" : "=t"(Result) : "0"(X), "u"(Y) : "st(1)");
  return Result;
#else
  return __builtin_atan2l(Y, X);
#endif
}

/// The natural logarithm of X > 0 as the x87 instructions give it: ln 2 times
/// log2 X, in one fyl2x.
inline long double ProcessorLn(long double X) {
#if defined(__x86_64__) || defined(__i386__)
  long double Result;
  __asm__("fyl2x" : "=t"(Result) : "0"(X), "u"(0.693147180559945309417232121458176568L) : "st(1)");
  return Result;
#else
  return __builtin_logl(X);
#endif
}

/// X to the power P, for X in (0, 1] and P > 0, as the x87 instructions give
/// it: 2 to the power P log2 X, split into a whole power (fscale) and a
/// fraction in [-1/2, 1/2] (f2xm1).
inline long double ProcessorPow(long double X, long double P) {
#if defined(__x86_64__) || defined(__i386__)
  long double Exponent, Whole, FractionPower, Result;
  __asm__("fyl2x" : "=t"(Exponent) : "0"(X), "u"(P) : "st(1)");
  __asm__("frndint" : "=t"(Whole) : "0"(Exponent));
  __asm__("f2xm1" : "=t"(FractionPower) : "0"(Exponent - Whole));
  __asm__("fscale" : "=t"(Result) : "0"(FractionPower + 1.0L), "u"(Whole));
  return Result;
#else
  return __builtin_powl(X, P);
#endif
}

}  // namespace talvenor
