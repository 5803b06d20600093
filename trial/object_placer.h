#pragma once
// Where a trial's objects come from. Without a placer the objects are uniform
// in the data space; a placer puts them elsewhere (clusters, a points file)
// while the trial keeps its steps and places the query point after them.

#include <optional>
#include <span>

#include "trial/random_source.h"
#include "trial/trial_state.h"

namespace talvenor {

/// Places a trial's objects. One placer serves every trial of a study, on
/// every worker thread at once: it is const and holds only read-only data.
class TObjectPlacer {
 public:
  virtual ~TObjectPlacer() = default;
  /// The number of objects to place, given the object count as read from its
  /// text (bounded at MaxObjects, perhaps 0 or negative). May throw the
  /// error that ends the trial.
  virtual std::int32_t ObjectCount(std::int32_t ReadCount) const { return ReadCount; }
  /// Fills every entry of Objects, drawing only from Random.
  virtual void Place(std::span<TDataPoint> Objects, TRandomSource& Random) const = 0;
  /// The query point of every trial, when the placer fixes it (a scene read
  /// back); the trial then draws no numbers for it.
  virtual std::optional<TDataPoint> Query() const { return std::nullopt; }
};

/// The window's placement: x then y of each object, each NextReal() * 100.
void PlaceUniformObjects(std::span<TDataPoint> Objects, TRandomSource& Random);

}  // namespace talvenor
