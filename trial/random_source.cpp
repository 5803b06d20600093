/*
 * Draws reals and seeds the generator, from a text or the clock.
 */
#include "trial/random_source.h"

#include <chrono>

#include "trial/number_text.h"

namespace talvenor {
namespace {
constexpr long double TwoToMinus32 = 1.0L / 4294967296.0L;
}  // namespace

long double TRandomSource::NextReal() { return static_cast<long double>(NextWord()) * TwoToMinus32; }

void TRandomSource::SeedFromText(std::string_view SeedText) {
  if (SeedText.empty()) {
    Seed(ClockSeed());
    return;
  }
  // The cast keeps the low 32 bits, so a negative text is a valid seed: "-1" gives state
  // 4294967295.
  Seed(static_cast<std::uint32_t>(StrToInt(SeedText)));
}

std::uint32_t ClockSeed() {
  auto Ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<std::uint32_t>(Ticks);
}

}  // namespace talvenor
