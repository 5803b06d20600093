#include "trial/travel_samples.h"

#include <algorithm>
#include <cmath>

namespace talvenor {

double NextTravel(double Travel) { return static_cast<double>(Travel + TravelStep); }

const std::array<double, SampleCount + 1>& TravelSamples() {
  static const std::array<double, SampleCount + 1> Samples = [] {
    std::array<double, SampleCount + 1> Table{};
    for (int K = 1; K <= SampleCount; ++K) Table[K] = NextTravel(Table[K - 1]);
    return Table;
  }();
  return Samples;
}

int FirstSampleAtLeast(long double Travel) {
  const auto& Samples = TravelSamples();
  if (Travel <= 0) return 0;
  if (Travel > Samples[SampleCount]) return SampleCount + 1;
  // Samples lie within 4.3e-12 of whole tenths, so the guess is at most one off;
  // it is made in double, since an extended-to-integer conversion stalls the x87,
  // and by truncation, which needs no call to ceil.
  int K = std::clamp(static_cast<int>(static_cast<double>(Travel) * 10) + 1, 0, SampleCount);
  while (K > 0 && Samples[K - 1] >= Travel) --K;
  while (Samples[K] < Travel) ++K;
  return K;
}

}  // namespace talvenor
