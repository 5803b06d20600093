#pragma once
// Real-to-pixel conversions. Both give a 64-bit integer of which the low 32
// bits are used, so huge coordinates wrap; beyond the 64-bit range they raise
// EInvalidOp, as the processor's conversion does.

#include <cstdint>

namespace talvenor {

/// Cuts the fraction off towards zero.
std::int64_t Trunc64(long double Value);

/// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2).
std::int64_t Round64(long double Value);

/// The low 32 bits of a 64-bit integer, as the drawing calls receive them.
inline std::int32_t Low32(std::int64_t Value) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(Value)); }

}  // namespace talvenor
