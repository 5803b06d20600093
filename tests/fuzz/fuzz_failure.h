#pragma once
// A fuzz target's failed check: its message, then an abort that libFuzzer
// reports with the input that caused it.

#include <cstdio>
#include <cstdlib>

namespace talvenor {

[[noreturn]] inline void FuzzFailure(const char* What) {
  std::fprintf(stderr, "%s\n", What);
  std::abort();
}

}  // namespace talvenor
