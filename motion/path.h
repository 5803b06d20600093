#pragma once
// The path of a moving client: a polyline from the query point through the
// data space, drawn from the trial's random source as the trial left it, so
// that the objects and the query point stay as the trial placed them.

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

/// A position on the path in extended precision.
struct TPathPoint {
  long double X = 0;
  long double Y = 0;
};

/// The path of that kind and Length from (StartX, StartY), LegLength the walk's
/// leg. Draws through Random.NextReal only, in this order: line, one heading;
/// waypoint, x then y of each waypoint in turn; walk, the first heading, then
/// one turn before every further leg. A heading is 2 pi u and a turn
/// 2 pi u - pi, in extended, through the processor's sine and cosine, so a
/// seeded path is the same everywhere. Vertices are doubles inside the data
/// space; the travel between two vertices is the length of the step that
/// placed the second, so the last vertex lies at travel Length exactly. A leg
/// that is not positive makes a walk a single leg.
TPath MakePath(TPathKind Kind, double StartX, double StartY, double Length, double LegLength, TRandomSource& Random);

/// The position at Travel (clamped to the path): linear along the leg that holds it.
TPathPoint PointAt(const TPath& Path, long double Travel);

/// The leg (0 to LegCount() - 1) that holds Travel; at a vertex, the leg that starts there.
int LegAt(const TPath& Path, long double Travel);

}  // namespace talvenor
