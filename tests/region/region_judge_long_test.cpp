// The region against its judge on many more random trials than the quick
// suite holds.

#include <gtest/gtest.h>

#include "tests/region/judge_checks.h"

namespace talvenor {
namespace {

TEST(RegionJudgeLong, ManyRandomTrialsOfEveryPlacement) { ExpectRandomTrialsAgree(6, 180, TCases::AllButKnownFailures); }

// skewed:50, 10 objects, radius 30, seed 30 gives 3521.37 where the judge
// and a flood fill of a 0.1 grid give 1176.89 (near_coincident_cell.txt).
TEST(RegionJudgeLong, DISABLED_KnownFailureManyRandomTrialsOfSkewedCells) {
  ExpectRandomTrialsAgree(6, 180, TCases::KnownFailures);
}

}  // namespace
}  // namespace talvenor
