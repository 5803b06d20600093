#pragma once
// The start answer read four objects at a time by the single-precision
// passes: which of four consecutive objects start inside ('1' in the
// signature), as the bits of their lanes.

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace talvenor {

inline int FourLanesInside(const char* Signature) {
  std::int32_t Flags;
  std::memcpy(&Flags, Signature, sizeof Flags);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_cvtsi32_si128(Flags), _mm_set1_epi8('1'))) & 0xF;
}

}  // namespace talvenor
#endif
