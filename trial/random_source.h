#pragma once
// The random source: one 32-bit linear congruential state, advanced before
// every draw, and its seeding from a text or from the clock.

#include <cstdint>
#include <string_view>

namespace talvenor {

class TRandomSource {
 public:
  static constexpr std::uint32_t Multiplier = 0x08088405U;

  /// Advances the state and returns it as a real in [0, 1), exact in extended.
  long double NextReal();
  /// Advances the state and returns it: NextReal() is this times 2^-32.
  std::uint32_t NextWord() {
    RandomState = RandomState * Multiplier + 1U;  // modulo 2^32 by unsigned wrap-around
    return RandomState;
  }

  std::uint32_t State() const { return RandomState; }
  void Seed(std::uint32_t NewState) { RandomState = NewState; }

  /// An empty text seeds from the clock; any other text must be an integer,
  /// whose 32-bit pattern becomes the state (EConvertError otherwise).
  void SeedFromText(std::string_view SeedText);

 private:
  std::uint32_t RandomState = 0;
};

/// The low 32 bits of a monotonic high-resolution counter.
std::uint32_t ClockSeed();

}  // namespace talvenor
