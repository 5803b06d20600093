#pragma once
// A position in the plane, as the trials store it.

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

namespace talvenor {

/// One position (an object, the query point, a probe) in data units.
struct TDataPoint {
  double X = 0;
  double Y = 0;
};

/// The indices of Points (anything with an X and a Y: objects, circles)
/// ordered by position, x then y, and equal positions by index: the points
/// of one position lie side by side, the first given first.
template <typename TPoint>
std::vector<int> IndicesByPosition(std::span<const TPoint> Points) {
  std::vector<int> Order(Points.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::sort(Order.begin(), Order.end(), [&](int A, int B) {
    const TPoint &P = Points[A], &Q = Points[B];
    return P.X < Q.X || (P.X == Q.X && (P.Y < Q.Y || (P.Y == Q.Y && A < B)));
  });
  return Order;
}

}  // namespace talvenor
