#include "trial/sample_windows.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include <cstring>

#include "trial/inside_lanes.h"

namespace talvenor {
namespace {

// Added to and taken from a float in [0, 2^22), it leaves the nearest whole number.
constexpr float RoundingShift = 0x1.8p23F;

// Appends a group when it has lanes to keep, without a branch, so that the
// long chains of latency of neighbouring groups overlap.
inline void List(std::uint32_t* Groups, std::size_t& Listed, int First, int Lanes) {
  Groups[Listed] = static_cast<std::uint32_t>(First) << 4U | static_cast<std::uint32_t>(Lanes);
  Listed += Lanes != 0 ? 1 : 0;
}

// The groups, four lanes at a time. Without AnyInside no object starts
// inside, and the start answer is not read.
template <bool AnyInside>
std::size_t ListFours(const TDataPoint* Objects, const char* Signature, int Count, const TWindowPass& Pass,
                      std::uint32_t* Groups) {
  std::size_t Listed = 0;
  const __m128 Share = _mm_set1_ps(Pass.Share), Widening = _mm_set1_ps(Pass.Widening);
  const __m128 QueryX = _mm_set1_ps(Pass.QueryX), QueryY = _mm_set1_ps(Pass.QueryY);
  const __m128 Tenths = _mm_set1_ps(Pass.Tenths), LargestTenths = _mm_set1_ps(Pass.LargestCentre);
  const __m128 Shift = _mm_set1_ps(RoundingShift), Magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  for (int I = 0; I < Count; I += 4) {
    // (x0, y0, x1, y1) and (x2, y2, x3, y3), then the x's and the y's.
    const __m128 Low01 = _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(&Objects[I].X)), _mm_cvtpd_ps(_mm_loadu_pd(&Objects[I + 1].X)));
    const __m128 High23 = _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(&Objects[I + 2].X)), _mm_cvtpd_ps(_mm_loadu_pd(&Objects[I + 3].X)));
    const __m128 Dx = _mm_sub_ps(QueryX, _mm_shuffle_ps(Low01, High23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128 Dy = _mm_sub_ps(QueryY, _mm_shuffle_ps(Low01, High23, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128 DistanceTenths = _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(Dx, Dx), _mm_mul_ps(Dy, Dy))), Tenths);
    const __m128 Reach = _mm_add_ps(Widening, _mm_mul_ps(Share, DistanceTenths));
    // The nearest whole number, and the distance to it, both exact.
    const __m128 Nearest = _mm_sub_ps(_mm_add_ps(DistanceTenths, Shift), Shift);
    const __m128 Gap = _mm_and_ps(_mm_sub_ps(DistanceTenths, Nearest), Magnitude);
    const __m128 Empty = _mm_and_ps(_mm_cmpgt_ps(Gap, Reach), _mm_cmple_ps(DistanceTenths, LargestTenths));
    List(Groups, Listed, I, (~_mm_movemask_ps(Empty) & 0xF) | (AnyInside ? FourLanesInside(Signature + I) : 0));
  }
  return Listed;
}

}  // namespace

std::size_t ListGroupsToKeep(const TDataPoint* Objects, const char* Signature, int Count, const TWindowPass& Pass,
                             std::uint32_t* Groups) {
  // At the small radii of this pass objects inside are rare, and often there are none.
  if (std::memchr(Signature, '1', static_cast<std::size_t>(Count)) == nullptr)
    return ListFours<false>(Objects, Signature, Count, Pass, Groups);
  return ListFours<true>(Objects, Signature, Count, Pass, Groups);
}

}  // namespace talvenor
#endif
