#pragma once
// Extended-precision helpers shared by the sweep: the processor's sine and
// cosine, and the constants held in extended precision.

namespace talvenor {

/// The extended value nearest to pi.
inline constexpr long double PiExtended = 3.141592653589793238462643383279502884L;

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

}  // namespace talvenor
