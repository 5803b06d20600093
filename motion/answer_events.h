#pragma once
// Where the answer changes along a path: the travels at which the path
// crosses an object's radius circle, from the segment-circle quadratic of
// every leg in extended precision, never from stepping along it.

#include <cstddef>
#include <functional>
#include <vector>

#include "geometry/object_grid.h"
#include "motion/path.h"
#include "trial/trial_state.h"
#include "trial/travel_samples.h"

namespace talvenor {

/// An object entering the answer (its distance falls below the radius) or leaving it.
struct TAnswerEvent {
  long double Travel = 0;
  int Object = 0;
  bool Enters = false;
};

/// The grid of a trial's objects, its clearances bounded by the reach.
inline TObjectGrid TrialObjectGrid(const TTrialState& State) {
  return TObjectGrid(std::span(State.Objects.data(), static_cast<std::size_t>(State.UsedObjects())), State.Radius, MaxTravel);
}

/// Whether the object is in the answer at a stored position, decided as the
/// trial decides it: the one decision every leg that meets there shares.
bool InAnswerAt(const TTrialState& State, int Object, double X, double Y);

/// The answer changes of one leg, from A to B, appended in any order; called
/// for every leg in turn.
using TLegEvents = std::function<void(const TPathVertex& A, const TPathVertex& B, std::vector<TAnswerEvent>& Events)>;

/// The answer events of a path one at a time, ordered by travel, then object,
/// an object's events at one travel in path order: what sorting every leg's
/// events at once would give. Reads the path leg by leg and holds only the
/// events not yet final: a later leg starts where this one ends, so only the
/// events at or past the last leg's end may still have later ones before them.
class TAnswerEventStream {
 public:
  /// The events LegEvents finds on each leg of Path; none at all without it.
  TAnswerEventStream(const TPathSource& Path, TLegEvents LegEvents);

  /// The next event; false after the last.
  bool Next(TAnswerEvent& Event);

 private:
  void ReadLeg();

  TLegCursor Legs;
  bool LegsLeft;
  TLegEvents LegEvents;
  std::vector<TAnswerEvent> Pending;  // sorted; [Read, Final) final, [Final, end) may be preceded by later legs'
  std::vector<TAnswerEvent> Leg;
  std::size_t Read = 0, Final = 0;
};

/// Every crossing along the path, ordered by travel, then object, as a stream.
/// An object's events alternate between entering and leaving, starting from
/// its flag at the first vertex; a path that only touches a circle does not
/// cross it. Grid must outlive the stream.
TAnswerEventStream AnswerEventStream(const TObjectGrid& Grid, const TPathSource& Path);

/// The same events collected.
std::vector<TAnswerEvent> AnswerEvents(const TObjectGrid& Grid, const TPathSource& Path);

/// The events of a stream, collected (a front's or a test's whole list).
std::vector<TAnswerEvent> CollectEvents(TAnswerEventStream Stream);

}  // namespace talvenor
