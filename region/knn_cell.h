#pragma once
// The exact safe region of a k-nearest-neighbour query: the order-K Voronoi
// cell of its answer, the positions at least as near to every object of the
// answer as to every object outside it, clipped to the disc of radius
// MaxTravel around the query point. It is convex: a polygon of bisector
// edges, with arcs of the clipping circle where it reaches that far.

#include <vector>

#include "trial/trial_state.h"

namespace talvenor {

/// One piece of the cell's boundary, counter-clockwise.
struct TCellPiece {
  TDataPoint From, To;
  bool Arc = false;  ///< an arc of the clipping circle, else a segment of a bisector
  int Near = -1;     ///< a segment's bisector: the answer's object ...
  int Far = -1;      ///< ... and the outside object it keeps out
};

struct TNearestCell {
  std::vector<TCellPiece> Boundary;  ///< empty for an empty cell
  double Area = 0;
  double Perimeter = 0;
  std::vector<int> Guards;           ///< ascending: objects whose bisector carries an edge
  double Clearance = 0;              ///< (d_{K+1} - d_K) / 2, at most MaxTravel
  int ObjectsLookedAt = 0;           ///< how many objects the cell was built from
};

/// The cell of a trial with a kNN query and its start signature computed.
TNearestCell ComputeNearestCell(const TTrialState& State);

/// Consecutive pieces whose ends lie farther apart than this start a new run.
inline constexpr double PieceGap = 1e-9;

/// Whether the end of one piece and the start of the next, A and B, lie more
/// than PieceGap apart: a new run of the outline starts there.
bool EndsApart(const TDataPoint& A, const TDataPoint& B);

/// The cell's boundary in data coordinates as polylines, one per connected
/// run of pieces, with points at most MaxStep apart along its arcs.
std::vector<std::vector<TDataPoint>> CellPolylines(const TNearestCell& Cell, double CentreX, double CentreY, double MaxStep);

/// (d_{K+1} - d_K) / 2 at (X, Y) for the trial's K, in extended precision and
/// stored as a double; MaxTravel when the answer holds every object.
double NearestClearance(const TTrialState& State, double X, double Y);

}  // namespace talvenor
