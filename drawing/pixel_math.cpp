#include "drawing/pixel_math.h"

#include <cmath>

#include "drawing/drawing_errors.h"

namespace talvenor {
namespace {

constexpr long double TwoTo63 = 9223372036854775808.0L;

// A whole extended value to a 64-bit integer. On x87, fistp stores it directly;
// a plain cast would switch the rounding mode twice per pixel, which stalls.
std::int64_t CheckedInt64(long double Whole) {
  if (!(Whole >= -TwoTo63 && Whole < TwoTo63)) throw EInvalidOp();
#if defined(__x86_64__) || defined(__i386__)
  std::int64_t Result;
  __asm__("fistpll %0" : "=m"(Result) : "t"(Whole) : "st");
  return Result;
#else
  return static_cast<std::int64_t>(Whole);
#endif
}

}  // namespace

std::int64_t Trunc64(long double Value) {
  // Round to nearest (the mode in force), then step back towards zero if that went past.
  long double Whole = __builtin_rintl(Value);
  if (Value >= 0 ? Whole > Value : Whole < Value) Whole += Value >= 0 ? -1 : 1;
  return CheckedInt64(Whole);
}

std::int64_t Round64(long double Value) { return CheckedInt64(__builtin_rintl(Value)); }

}  // namespace talvenor
