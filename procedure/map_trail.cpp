#include "procedure/map_trail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "trial/answer.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// Where the double filter below holds: the query point within this distance of
// the origin and a bearing of length at most one, so that every probe lies
// within 256 units.
constexpr double FilteredQueryReach = 100;

// A probe's pixel coordinate is t(5 p) for the stored probe coordinate
// p = double(ext(ext(c T) + Q)), with c the bearing's extended cosine (or sine),
// T the travel (0 to 150.1) and Q the query's coordinate (|Q| <= 100). The
// filter computes v = double(double(double(c) T + Q) * 5) instead. With
// |c T| <= 151, |c T + Q| < 256 = 2^8, and u = 2^-53 the double unit roundoff:
//   p lies within 2 * 2^8 * 2^-64 (two extended roundings) + 2^8 u = 2^-45 (+2^-55) of c T + Q;
//   double(c) T lies within 151 u < 2^-45.7 of c T, its rounding within 2^8 u = 2^-45,
//   and the sum with Q rounds within 2^-45 again, so b = double(double(c) T + Q)
//   lies within 2.62 * 2^-45 of c T + Q, and within 3.63 * 2^-45 of p;
//   5 b < 2^11 rounds within 2^11 u = 2^-42 = 8 * 2^-45.
// So |v - 5 p| <= (5 * 3.63 + 8) * 2^-45 = 26.2 * 2^-45 < 7.5e-13, and v - E, v + E
// round within another 2^-42 < 2.3e-13. With E = 2e-12, double(v - E) <= 5 p <=
// double(v + E); t is monotone, so where both ends truncate alike, t(5 p) is
// their value. The few probes within E of a pixel edge are computed exactly.
constexpr double ProbeBound = 2e-12;

// Probes are worked out a block at a time, in a loop the compiler can vectorise.
constexpr int BlockProbes = 64;

}  // namespace

void TMapTrail::Finish() {
  Map.SetPixels(Pixels, clBlue);
  Pixels.Clear();
}

void TMapTrail::LiteralRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count) {
  const auto& Samples = TravelSamples();
  bool Entered = false;
  for (int K = 0; K < Count; ++K) {
    const bool OnMap = DrawTrailPixel(Map, ProbeCoordinate(Cos, Samples[K], QueryX), ProbeCoordinate(Sin, Samples[K], QueryY));
    if (OnMap) {
      Entered = true;
    } else if (Entered) {
      return;
    }
  }
}

void TMapTrail::TrailRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count) {
  const double C = static_cast<double>(Cos), S = static_cast<double>(Sin);
  // |C| <= 1 holds exactly when |Cos| <= 1, as 1 is a double.
  const bool Filtered = std::fabs(QueryX) <= FilteredQueryReach && std::fabs(QueryY) <= FilteredQueryReach &&
                        std::fabs(C) <= 1 && std::fabs(S) <= 1 && Count <= SampleCount + 1;
  if (Drawing == TMapDrawing::Literal || !Filtered) {
    LiteralRay(Cos, Sin, QueryX, QueryY, Count);
    return;
  }
  const std::int32_t LastColumn = Map.Width() - 1, LastRow = Map.Height() - 1;
  bool Entered = false;
  for (int First = 0; First < Count; First += BlockProbes) {
    const int Probes = std::min(BlockProbes, Count - First);
    const double* Travel = Samples + First;
    std::int32_t Columns[BlockProbes], Rows[BlockProbes];
    std::int32_t Unsure = 0, Outside = 0;
    for (int I = 0; I < Probes; ++I) {
      const double Vx = (C * Travel[I] + QueryX) * MapScale, Vy = (S * Travel[I] + QueryY) * MapScale;
      const auto Column = static_cast<std::int32_t>(Vx - ProbeBound), Row = static_cast<std::int32_t>(Vy - ProbeBound);
      Unsure |= (Column ^ static_cast<std::int32_t>(Vx + ProbeBound)) | (Row ^ static_cast<std::int32_t>(Vy + ProbeBound));
      Columns[I] = Column;
      Rows[I] = MapSize - Row;
      // Negative where the pixel lies off the map.
      Outside |= Column | (LastColumn - Column) | Rows[I] | (LastRow - Rows[I]);
    }
    if (Unsure != 0)
      for (int I = 0; I < Probes; ++I) {
        const double Vx = (C * Travel[I] + QueryX) * MapScale, Vy = (S * Travel[I] + QueryY) * MapScale;
        if (static_cast<std::int32_t>(Vx - ProbeBound) != static_cast<std::int32_t>(Vx + ProbeBound))
          Columns[I] = TruncTimesScale(ProbeCoordinate(Cos, Travel[I], QueryX));
        if (static_cast<std::int32_t>(Vy - ProbeBound) != static_cast<std::int32_t>(Vy + ProbeBound))
          Rows[I] = MapSize - TruncTimesScale(ProbeCoordinate(Sin, Travel[I], QueryY));
      }
    if (Unsure == 0 && Outside >= 0) {  // all on the map, as most blocks are
      Pixels.AddRun(Columns, Rows, Probes);
      Entered = true;
      continue;
    }
    int Begin = 0;
    if (!Entered) {
      while (Begin < Probes && !Map.Contains(Columns[Begin], Rows[Begin])) ++Begin;
      Entered = Begin < Probes;
    }
    int End = Begin;
    while (End < Probes && Map.Contains(Columns[End], Rows[End])) ++End;
    Pixels.AddRun(Columns + Begin, Rows + Begin, End - Begin);
    if (End < Probes && Entered) return;  // the ray has left the map
  }
}

}  // namespace talvenor
