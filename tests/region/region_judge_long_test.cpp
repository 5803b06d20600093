// The region against its judge on many more random trials than the quick
// suite holds.

#include <gtest/gtest.h>

#include "tests/region/judge_checks.h"

namespace talvenor {
namespace {

TEST(RegionJudgeLong, ManyRandomTrialsOfEveryPlacement) { ExpectRandomTrialsAgree(6, 180); }

}  // namespace
}  // namespace talvenor
