#pragma once
// The path of a moving client: a polyline from the query point through the
// data space, drawn from the trial's random source as the trial left it, so
// that the objects and the query point stay as the trial placed them.
//
// A path is read as a stream: a walk of short legs has millions of vertices,
// and every reader (the answer events, each client, the path's file) needs
// only the leg it stands on. A stream replays the draws from the start, so
// each reader walks the path on its own in a fixed state; a front that needs
// the whole polyline collects a stream (MakePath).

#include <string>
#include <vector>

#include "trial/random_source.h"
#include "trial/trial_state.h"

namespace talvenor {

enum class TPathKind {
  Line,      ///< one random heading, reflecting at the border
  Waypoint,  ///< straight legs to waypoints uniform in the data space
  Walk,      ///< legs of a fixed length, each turning by a uniform angle, reflecting at the border
};

/// "line", "waypoint" or "walk".
const char* PathKindName(TPathKind Kind);

/// The kind of that name; false for any other text.
bool ReadPathKind(const std::string& Text, TPathKind& Kind);

/// A polyline in travel: vertex K lies at travel Travel[K] along the path. The
/// first vertex is the start, the last the end; every turn and every
/// reflection at the border is a vertex.
struct TPath {
  std::vector<TDataPoint> Vertices;
  std::vector<long double> Travel;  ///< nondecreasing, from 0 to Length
  double Length = 0;

  int LegCount() const { return static_cast<int>(Vertices.size()) - 1; }
};

/// One vertex of a path and its travel along it.
struct TPathVertex {
  TDataPoint Point;
  long double Travel = 0;
};

/// A position on the path in extended precision.
struct TPathPoint {
  long double X = 0;
  long double Y = 0;
};

/// What a path is, without its vertices: drawn (its kind, start, length and
/// leg, and the random source to draw from), or a stored polyline. Small and
/// copied freely; every stream of it gives the same vertices.
///
/// A drawn path draws through Random.NextReal only, in this order: line, one
/// heading; waypoint, x then y of each waypoint in turn; walk, the first
/// heading, then one turn before every further leg. A heading is 2 pi u and a
/// turn 2 pi u - pi, in extended, through the processor's sine and cosine, so
/// a seeded path is the same everywhere. Vertices are doubles inside the data
/// space; the travel between two vertices is the length of the step that
/// placed the second, so the last vertex lies at travel Length exactly. A leg
/// that is not positive makes a walk a single leg.
class TPathSource {
 public:
  TPathSource(TPathKind Kind, double StartX, double StartY, double Length, double LegLength, TRandomSource Random);
  /// A polyline at hand (a test's, a front's), which must outlive the source
  /// and its streams.
  TPathSource(const TPath& Stored);  // NOLINT(google-explicit-constructor): wherever a path is read, a whole one will do

  double Length() const { return Length_; }
  TDataPoint Start() const { return Start_; }

 private:
  friend class TPathStream;
  TPathKind Kind = TPathKind::Line;
  TDataPoint Start_;
  double Length_ = 0;
  double LegLength = 0;
  TRandomSource Random;
  const TPath* Stored = nullptr;
};

/// The vertices of a path one at a time, first to last. A drawn path holds
/// back the last vertex it placed: the next step may be lost to rounding (it
/// lands on the same doubles), and then only moves that vertex's travel on.
class TPathStream {
 public:
  explicit TPathStream(const TPathSource& Source);

  /// The next vertex; false after the last.
  bool Next(TPathVertex& Vertex);

  /// The random source as the draws left it: after the path's last draw once
  /// the last vertex has been read.
  const TRandomSource& Random() const { return Random_; }

 private:
  bool Produce();
  void Add(TDataPoint Vertex, long double Step);
  void BeginStep(long double Step);
  void StepOnce();
  void WaypointOnce();

  const TPath* Stored = nullptr;
  std::size_t StoredNext = 0;

  TPathKind Kind = TPathKind::Line;
  double Length = 0;
  long double LegLength = 0;
  TRandomSource Random_;
  long double Remaining = 0;
  // The step under way (line and walk): its heading, which reflections turn,
  // and what is left of it.
  long double Heading = 0, Cos = 0, Sin = 0, StepLeft = 0;
  bool InStep = false;

  TPathVertex Held;           // the last vertex placed, not yet read
  bool HeldIsStart = true;    // the start keeps its place even when the first step is lost
  bool HeldRead = false;
  TPathVertex Ready;          // the vertex before Held, to be read
  bool HasReady = false;
  bool Complete = false;
};

/// The position at Travel on the leg from A to B (clamped to it): linear in its travel.
TPathPoint PointOnLeg(const TPathVertex& A, const TPathVertex& B, long double Travel);

/// A forward cursor over a path's legs: it stands on one leg and moves only
/// on, holding that leg's two vertices and the vertex after (to know the last
/// leg). A path of one vertex has no leg; the cursor then holds only it.
class TLegCursor {
 public:
  explicit TLegCursor(const TPathSource& Source);

  bool HasLeg() const { return HasTo; }
  const TPathVertex& From() const { return From_; }
  const TPathVertex& To() const { return To_; }
  bool IsLast() const { return !HasAfter; }
  /// On to the next leg; only when !IsLast().
  void Advance();
  /// On to the leg that holds Travel, the rule of LegAt: the last leg starting
  /// at or before it. Never back: a travel before the current leg stays on it.
  void SeekTravel(long double Travel);
  /// The position at Travel (at or after the current leg's start), as PointAt.
  TPathPoint PointAt(long double Travel);

 private:
  TPathStream Stream;
  TPathVertex From_, To_, After;
  bool HasTo = false, HasAfter = false;
};

/// The whole path of Source, collected from a stream of it.
TPath CollectPath(const TPathSource& Source);

/// The whole path of that kind and Length from (StartX, StartY), LegLength
/// the walk's leg, drawn from Random, which it leaves after the path's draws.
TPath MakePath(TPathKind Kind, double StartX, double StartY, double Length, double LegLength, TRandomSource& Random);

/// The position at Travel (clamped to the path): linear along the leg that holds it.
TPathPoint PointAt(const TPath& Path, long double Travel);

/// The leg (0 to LegCount() - 1) that holds Travel; at a vertex, the leg that starts there.
int LegAt(const TPath& Path, long double Travel);

}  // namespace talvenor
