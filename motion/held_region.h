#pragma once
// The exact safe region of an answer a client holds, at its contact position,
// built from only the objects whose circles pass near it (the argument is in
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
  // The objects whose circles pass within Reach of (X, Y), ascending; false
  // when some object of the answer lies beyond the search.
  bool CirclesWithin(double X, double Y, long double Reach, const std::vector<char>& Flags, std::int64_t AnswerSize,
                     std::vector<int>& Near) const;
  TSafeRegion RegionOf(const std::vector<int>& Near, double X, double Y, const std::vector<char>& Flags);

  const TTrialState& State;
  const TObjectGrid& Grid;
  std::unique_ptr<TTrialState> Work;
  long double LastReach = 0;  // what the last region needed: the next search starts from it
  bool EmptyAnswerReachedTheClip = false;  // the last empty answer's whole region did
};

}  // namespace talvenor
