#include "trial/degree_gap.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "trial/inside_lanes.h"

namespace talvenor {
namespace {

// The single-precision pass's folded bearing lies within 5.1e-6 degrees of
// its offset's; each cell is widened by this much (step 10).
constexpr double FloatCellWidening = 1e-5;
// Below this share of the squared distance, the squared reach leaves the
// ratio Reach / Distance below 0.4 despite the roundings in float (step 10).
constexpr float BoundedSquaredRatio = 0.159f;

// The distance in degrees from the bearings From to To to the nearest whole degree; 0 when they hold one.
double GapToWholeDegree(double From, double To) {
  const double Below = std::floor(To);  // the greatest whole degree up to To
  return Below >= From ? 0 : std::min(From - Below, Below + 1 - To);
}

// Per cell, the square of its gap widened by FloatCellWidening less the
// slack 2 ConeSlackDegrees (0 when not positive), in float rounded down.
const std::array<float, DegreeGapCells>& WidenedGapSquares() {
  static const std::array<float, DegreeGapCells> Table = [] {
    const auto& Bounds = DegreeCellBounds();
    std::array<float, DegreeGapCells> Squares{};
    for (int Cell = 0; Cell < DegreeGapCells; ++Cell) {
      const double Gap = GapToWholeDegree(Bounds[Cell] - FloatCellWidening, Bounds[Cell + 1] + FloatCellWidening);
      const double Beyond = std::max(Gap - degree_cells::GapSlackDegrees, 0.0);
      Squares[Cell] = static_cast<float>(Beyond * Beyond);
      if (Squares[Cell] > Beyond * Beyond) Squares[Cell] = std::nextafter(Squares[Cell], 0.0f);
    }
    return Squares;
  }();
  return Table;
}

}  // namespace

const std::array<double, DegreeGapCells + 1>& DegreeCellBounds() {
  static const std::array<double, DegreeGapCells + 1> Table = [] {
    std::array<double, DegreeGapCells + 1> Bounds{};
    for (int Cell = 0; Cell <= DegreeGapCells; ++Cell)
      Bounds[Cell] = std::atan(static_cast<double>(Cell) / DegreeGapCells) * DegreesPerRadian;
    return Bounds;
  }();
  return Table;
}

const std::array<float, DegreeGapCells>& DegreeGaps() {
  static const std::array<float, DegreeGapCells> Table = [] {
    const auto& Bounds = DegreeCellBounds();
    std::array<float, DegreeGapCells> Gaps{};
    for (int Cell = 0; Cell < DegreeGapCells; ++Cell) {
      const double Gap = GapToWholeDegree(Bounds[Cell], Bounds[Cell + 1]);
      Gaps[Cell] = static_cast<float>(Gap);
      if (Gaps[Cell] > Gap) Gaps[Cell] = std::nextafter(Gaps[Cell], 0.0f);
    }
    return Gaps;
  }();
  return Table;
}

void KeepConesNearWholeDegrees(const TDataPoint* Objects, int Count, double QueryX, double QueryY, double Reach,
                               const char* Inside, std::vector<int>& Kept) {
  int I = 0;
#if defined(__SSE2__)
  // Kept unless, in float, Reach^2 <= 0.159 S (the asin bound holds) and
  // WidenedGapSquares * S exceeds (1.03 * 180 / pi * Reach)^2 (no whole
  // degree within its bound of the widened cell), S = Dx^2 + Dy^2 (step 10).
  // A NaN S fails both tests and is kept; the cell of a NaN ratio (an
  // object on the query point) is the last.
  const auto& Squares = WidenedGapSquares();
  const __m128d OriginX = _mm_set1_pd(QueryX), OriginY = _mm_set1_pd(QueryY);
  const __m128 Magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 Cells = _mm_set1_ps(DegreeGapCells), LastCell = _mm_set1_ps(DegreeGapCells - 1);
  const double HalfAngleReach = degree_cells::AsinBound * DegreesPerRadian * Reach;
  const __m128 HalfAngleSquare = _mm_set1_ps(static_cast<float>(HalfAngleReach * HalfAngleReach));
  const __m128 ReachSquare = _mm_set1_ps(static_cast<float>(Reach * Reach));
  const __m128 BoundedShare = _mm_set1_ps(BoundedSquaredRatio);
  for (; I + 4 <= Count; I += 4) {
    const __m128d First = _mm_loadu_pd(&Objects[I].X), Second = _mm_loadu_pd(&Objects[I + 1].X);
    const __m128d Third = _mm_loadu_pd(&Objects[I + 2].X), Fourth = _mm_loadu_pd(&Objects[I + 3].X);
    // The offsets in double, as the cones take them, then rounded to float.
    const __m128 Dx = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(_mm_unpacklo_pd(First, Second), OriginX)),
                                    _mm_cvtpd_ps(_mm_sub_pd(_mm_unpacklo_pd(Third, Fourth), OriginX)));
    const __m128 Dy = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(_mm_unpackhi_pd(First, Second), OriginY)),
                                    _mm_cvtpd_ps(_mm_sub_pd(_mm_unpackhi_pd(Third, Fourth), OriginY)));
    const __m128 Across = _mm_and_ps(Dx, Magnitude), Along = _mm_and_ps(Dy, Magnitude);
    const __m128 Folded = _mm_div_ps(_mm_min_ps(Across, Along), _mm_max_ps(Across, Along));
    alignas(16) std::int32_t Cell[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(Cell), _mm_cvttps_epi32(_mm_min_ps(_mm_mul_ps(Folded, Cells), LastCell)));
    const __m128 Square = _mm_set_ps(Squares[Cell[3]], Squares[Cell[2]], Squares[Cell[1]], Squares[Cell[0]]);
    const __m128 S = _mm_add_ps(_mm_mul_ps(Dx, Dx), _mm_mul_ps(Dy, Dy));
    const __m128 Bounded = _mm_cmple_ps(ReachSquare, _mm_mul_ps(BoundedShare, S));
    const __m128 Beyond = _mm_cmpgt_ps(_mm_mul_ps(Square, S), HalfAngleSquare);
    int Keep = (~_mm_movemask_ps(_mm_and_ps(Bounded, Beyond)) & 0xF) | FourLanesInside(Inside + I);
    for (; Keep != 0; Keep &= Keep - 1) Kept.push_back(I + __builtin_ctz(static_cast<unsigned>(Keep)));
  }
#endif
  const auto& Gaps = DegreeGaps();
  for (; I < Count; ++I) {
    const double Dx = Objects[I].X - QueryX, Dy = Objects[I].Y - QueryY;
    if (Inside[I] == '1' || ConeMayHoldWholeDegree(Gaps, Dx, Dy, std::sqrt(Dx * Dx + Dy * Dy), Reach)) Kept.push_back(I);
  }
}

}  // namespace talvenor
