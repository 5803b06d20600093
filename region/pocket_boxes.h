#pragma once
// The boxes of the clusters of discs that may hold pockets, bucketed in a
// grid over their extent: asking whether a point lies in one of them costs
// the boxes of its cell, not all of them, so that a region with thousands of
// clusters asks each of its holes in constant time.

#include <vector>

namespace talvenor {

/// A closed box, already widened by what its users need, and its cluster.
struct TPocketBox {
  long double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  int Cluster = -1;
};

class TPocketBoxes {
 public:
  explicit TPocketBoxes(std::vector<TPocketBox> Boxes);

  /// Whether (X, Y) lies in the closed box of a cluster other than Own.
  bool InAnotherBox(long double X, long double Y, int Own) const;

 private:
  int CellOf(long double Coordinate, long double Origin) const;
  bool Holds(const TPocketBox& Box, long double X, long double Y, int Own) const;

  std::vector<TPocketBox> Boxes;
  std::vector<int> Wide;       // boxes over too many cells: asked at every point
  std::vector<int> CellStart;  // the boxes of cell C at Members[CellStart[C] .. CellStart[C + 1])
  std::vector<int> Members;
  long double OriginX = 0, OriginY = 0;
  double Side = 1;
  int Cells = 0;  // per side; 0 when every box is wide
};

}  // namespace talvenor
