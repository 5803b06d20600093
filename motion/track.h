#pragma once
// A moving client along a path and the server contacts of each kind of safe
// zone: how often it asks the server again, and along how much of the path
// the answer it holds is wrong. Objects are static; the path starts at the
// query point.
//
// Every client reads the path and the answer events as streams, each through
// its own cursor, so that a track's memory is a fixed state (the trial's
// objects, a leg's events, the zones) whatever the number of legs; only the
// contacts asked for are kept.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "motion/answer_events.h"
#include "motion/path.h"
#include "trial/random_source.h"
#include "trial/study_file.h"
#include "trial/trial_state.h"

namespace talvenor {

enum class TStrategy {
  Exact,     ///< holds the exact safe region of its last contact: contacts at every answer change
  Circle,    ///< holds the disc of the clearance around its last contact position
  Star,      ///< holds the star polygon of the sweep run from its last contact position
  Periodic,  ///< contacts every Period units of path, whatever happens
};
inline constexpr int StrategyCount = 4;
inline constexpr std::array<TStrategy, StrategyCount> Strategies = {TStrategy::Exact, TStrategy::Circle,
                                                                   TStrategy::Star, TStrategy::Periodic};

/// "exact", "circle", "star" or "periodic".
const char* StrategyName(TStrategy Strategy);

struct TTrackSettings {
  TPathKind Kind = TPathKind::Waypoint;
  double Length = 100;  ///< of the path
  double Leg = 5;       ///< a walk's leg
  double Period = 1;    ///< of the periodic client, contacts at 0, Period, 2 Period, ... up to the end (one at
                        ///< the end when Length / Period is whole to 1e-9); one not positive: only at the start
  /// The least travel between two contacts of the circle client. Near a circle
  /// the clearance discs shrink towards it without end (a continuous client
  /// would contact infinitely often before crossing, and could never leave a
  /// contact on a circle); the client resolves its position to this travel and
  /// keeps its answer that far, and an answer change meanwhile counts as wrong.
  double CircleLeastTravel = 1e-6;
  /// The same for the star client: one sweep step. The star holds nothing of
  /// the last step before a circle, so from within a step of one it gives no
  /// room towards it; the client then keeps its answer for a step.
  double StarLeastTravel = 0.1;
};

/// One server contact: where along the path, and the stored position sent.
struct TContact {
  long double Travel = 0;
  double X = 0, Y = 0;
};

struct TStrategyRun {
  std::int64_t ContactCount = 0;   ///< the first at travel 0
  std::vector<TContact> Contacts;  ///< each contact, when they are kept (TContactsKept::Yes)
  long double WrongLength = 0;     ///< path along which the held answer differs from the true one
  /// The objects the server sends over the path: at each contact the answer
  /// there, and to the exact client also the guards it checks its region with.
  std::int64_t ObjectsSent = 0;
};

/// What the clients made of a path: its length and each client's run.
struct TTrackRuns {
  double Length = 0;
  std::array<TStrategyRun, StrategyCount> Runs;  ///< in the order of Strategies

  const TStrategyRun& Run(TStrategy Strategy) const { return Runs[static_cast<int>(Strategy)]; }
};

/// The runs with the whole path and its answer events, for a front that draws them.
struct TTrack : TTrackRuns {
  TPath Path;
  std::vector<TAnswerEvent> Events;
};

enum class TContactsKept { No, Yes };

/// The clients along a path (the trial's objects and radius; the path's first
/// vertex need not be the query point), each reading it as a stream.
TTrackRuns RunClients(const TTrialState& State, const TPathSource& Path, const TTrackSettings& Settings,
                      TContactsKept Kept);

/// The path of Settings from the trial's query point, drawn from Random (the
/// trial's random source as the trial left it); checks it as CheckTrackRange.
TPathSource TrackPath(const TTrialState& State, TRandomSource Random, const TTrackSettings& Settings);

/// The clients along a given whole path, with its events and every contact.
TTrack RunStrategies(const TTrialState& State, TPath Path, const TTrackSettings& Settings);

/// The clients along the path of Settings from the trial's query point (as
/// TrackPath), with the path collected, its events and every contact.
TTrack RunTrack(const TTrialState& State, TRandomSource Random, const TTrackSettings& Settings);

/// A path starts at the query point and reflects at the data space's border,
/// so it is defined only from a start inside it: throws EOutOfRange, naming
/// the point, for a query point outside [0, 100] x [0, 100].
void CheckTrackRange(const TTrialState& State);

}  // namespace talvenor
