// Why a pair near enough always lies in one cell or in neighbouring ones: a
// cell is at least Reach (1 + 2^-20) wide, so two centres within Reach of
// each other are less than 1 - 2^-21 cells apart along each axis; a cell's
// index is floor((v - origin) / side), the quotient in extended and rounded
// to double, off the exact one by far less than 2^-40 cells for the at most
// a few thousand cells a side there are; so the two indices differ by 1 at
// most. Each rounding step is monotonic, so no index passes the last column.

#include "region/near_pairs.h"

#include <algorithm>
#include <cmath>

namespace talvenor {
namespace {

// About this many circles share a cell when the reach is small.
constexpr double CirclesPerCell = 1;
constexpr long double Widening = 1 + 0x1p-20L;

}  // namespace

TNearPairs::TNearPairs(const TRegionCircles& Circles, const std::vector<int>& Given, long double Reach) {
  if (Given.empty()) return;
  long double MinX = Circles[Given.front()].Circle.X, MaxX = MinX, MinY = Circles[Given.front()].Circle.Y, MaxY = MinY;
  for (int C : Given) {
    MinX = std::min<long double>(MinX, Circles[C].Circle.X);
    MaxX = std::max<long double>(MaxX, Circles[C].Circle.X);
    MinY = std::min<long double>(MinY, Circles[C].Circle.Y);
    MaxY = std::max<long double>(MaxY, Circles[C].Circle.Y);
  }
  const long double PerSide = std::ceil(std::sqrt(Given.size() / CirclesPerCell));
  long double Side = std::max(Reach * Widening, std::max(MaxX - MinX, MaxY - MinY) / PerSide);
  if (!(Side > 0)) Side = 1;  // one centre, or all on one point
  auto Index = [&](double Coordinate, long double Origin) {
    return static_cast<int>(std::floor(static_cast<double>((Coordinate - Origin) / Side)));
  };
  Columns = Index(static_cast<double>(MaxX), MinX) + 1;
  Rows = Index(static_cast<double>(MaxY), MinY) + 1;
  std::vector<int> CellOf(Given.size());
  Start.assign(static_cast<std::size_t>(Rows) * Columns + 1, 0);
  for (std::size_t K = 0; K < Given.size(); ++K) {
    const TCircle& Circle = Circles[Given[K]].Circle;
    CellOf[K] = Index(Circle.Y, MinY) * Columns + Index(Circle.X, MinX);
    ++Start[CellOf[K] + 1];
  }
  for (std::size_t C = 1; C < Start.size(); ++C) Start[C] += Start[C - 1];
  Members.resize(Given.size());
  std::vector<int> Next(Start.begin(), Start.end() - 1);
  for (std::size_t K = 0; K < Given.size(); ++K) Members[Next[CellOf[K]]++] = Given[K];
}

long long TNearPairs::Visits() const {
  long long Count = 0;
  auto Size = [&](int Row, int Column) -> long long {
    if (Row >= Rows || Column < 0 || Column >= Columns) return 0;
    return Start[Row * Columns + Column + 1] - Start[Row * Columns + Column];
  };
  for (int Row = 0; Row < Rows; ++Row)
    for (int Column = 0; Column < Columns; ++Column) {
      const long long Own = Size(Row, Column);
      Count += Own * (Own - 1) / 2 + Own * (Size(Row, Column + 1) + Size(Row + 1, Column - 1) + Size(Row + 1, Column) + Size(Row + 1, Column + 1));
    }
  return Count;
}

}  // namespace talvenor
