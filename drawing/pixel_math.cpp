#include "drawing/pixel_math.h"

#include <cmath>

#include "drawing/drawing_errors.h"

namespace talvenor {
namespace {

constexpr long double TwoTo63 = 9223372036854775808.0L;

std::int64_t CheckedInt64(long double Whole) {
  if (!(Whole >= -TwoTo63 && Whole < TwoTo63)) throw EInvalidOp();
  return static_cast<std::int64_t>(Whole);
}

}  // namespace

std::int64_t Trunc64(long double Value) { return CheckedInt64(std::truncl(Value)); }

std::int64_t Round64(long double Value) { return CheckedInt64(std::nearbyintl(Value)); }

}  // namespace talvenor
