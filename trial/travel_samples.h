#pragma once
// The fixed sequence of travels that every direction samples: sample 0 is 0,
// and each next one adds the extended 0.1 and is rounded to a double.

#include <algorithm>
#include <array>

namespace talvenor {

inline constexpr long double TravelStep = 0.1L;  ///< the extended value nearest 0.1
inline constexpr double MaxTravel = 150;
/// Samples 0 to 1500 lie within MaxTravel; sample 1501 is the first beyond it.
inline constexpr int SampleCount = 1501;

/// The stored travel after Step increments: Travel(k) = double(Travel(k-1) + TravelStep).
double NextTravel(double Travel);

/// Samples 0 to SampleCount (one past the last taken), computed once. Inline,
/// as the fast sweep reads it for every object it looks at along a ray.
inline const std::array<double, SampleCount + 1>& TravelSamples() {
  static const std::array<double, SampleCount + 1> Samples = [] {
    std::array<double, SampleCount + 1> Table{};
    for (int K = 1; K <= SampleCount; ++K) Table[K] = NextTravel(Table[K - 1]);
    return Table;
  }();
  return Samples;
}

/// The smallest sample index whose travel is at least Travel (SampleCount + 1 if none),
/// for a travel in double or extended. Inline: the fast sweep asks it for every
/// object it looks at along a ray.
template <typename TTravel>
inline int FirstSampleAtLeast(TTravel Travel) {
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
