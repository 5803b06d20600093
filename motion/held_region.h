#pragma once
// The exact safe region of an answer a client holds, at its contact position,
// built from only the objects whose circles can meet it (the argument is in
// held_region_exactness.md beside this file).

#include <memory>
#include <vector>

#include "geometry/object_grid.h"
#include "region/safe_region.h"
#include "trial/trial_state.h"

namespace talvenor {

class THeldRegion {
 public:
  /// Grid holds State's objects; both must outlive this.
  THeldRegion(const TTrialState& State, const TObjectGrid& Grid);

  /// The region around (X, Y) of the answer Flags (one per object, AnswerSize
  /// of them set), with the guards as indices of State's objects: exactly
  /// ComputeSafeRegion of the whole trial with that position and answer.
  TSafeRegion At(double X, double Y, const std::vector<char>& Flags, std::int64_t AnswerSize);

 private:
  // The objects that can bound the region, ascending; empty when no bound is known.
  std::vector<int> Bounding(double X, double Y, const std::vector<char>& Flags, std::int64_t AnswerSize) const;

  const TTrialState& State;
  const TObjectGrid& Grid;
  std::unique_ptr<TTrialState> Work;
};

}  // namespace talvenor
