#pragma once
// The generator of the tests' many-case loops: Marsaglia's xorshift64 with the
// shifts 13, 7 and 17. It is not the trials' random source (TRandomSource):
// it only picks test inputs, and being ours it gives the same inputs everywhere.

#include <cstdint>

namespace talvenor {

class TTestRandom {
 public:
  /// Seed must not be 0 (the generator would stay at 0).
  explicit TTestRandom(std::uint64_t Seed) : Bits(Seed) {}

  /// Advances the state and returns it.
  std::uint64_t Next() {
    Bits ^= Bits << 13;
    Bits ^= Bits >> 7;
    Bits ^= Bits << 17;
    return Bits;
  }

 private:
  std::uint64_t Bits;
};

}  // namespace talvenor
