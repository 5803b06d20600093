#pragma once
// Clearances of a position that moves a little from one call to the next, as
// a moving client's contacts do: the circles that can be nearest are gathered
// once around an anchor and searched alone while the position stays near it,
// a few terms a call whatever the number of objects.

#include <vector>

#include "geometry/object_grid.h"

namespace talvenor {

class TNearCircles {
 public:
  /// Grid must outlive this.
  explicit TNearCircles(const TObjectGrid& Grid);

  /// Exactly Grid.ClearanceAt(X, Y).
  double ClearanceAt(double X, double Y);

 private:
  void Anchor(double X, double Y);

  const TObjectGrid& Grid;
  bool Anchored = false;
  double AnchorX = 0, AnchorY = 0;
  long double Band = 0;        // how far the position may move from the anchor
  std::vector<int> Candidates; // every object that can hold the nearest circle within the band
};

}  // namespace talvenor
