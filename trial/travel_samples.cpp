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

}  // namespace talvenor
