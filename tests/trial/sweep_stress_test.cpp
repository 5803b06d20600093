// The fast sweep against the reference sweep on a thousand trials chosen to
// stress the rounding (tests/scenarios): the long part of the differential
// tests, in shards so that they run side by side. Labelled "long": ctest runs
// it with everything else; `ctest -LE long` leaves it out of a quick run.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/scenarios/scenarios.h"
#include "tests/trial/sweeps_agree.h"

namespace talvenor {
namespace {

class SweepsAgree : public testing::TestWithParam<int> {};

constexpr int TrialsPerShard = 100;
static_assert(StressTrialCount % TrialsPerShard == 0);

TEST_P(SweepsAgree, OnStressedTrials) {
  for (int Index = GetParam() * TrialsPerShard; Index < (GetParam() + 1) * TrialsPerShard; ++Index) {
    SCOPED_TRACE("case " + std::to_string(Index));
    ASSERT_NO_FATAL_FAILURE(ExpectSweepsAgree(*std::make_unique<TTrialState>(StressTrial(Index))));
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, SweepsAgree, testing::Range(0, StressTrialCount / TrialsPerShard));

}  // namespace
}  // namespace talvenor
