// A box goes into every cell its corners' cells span. The cell of a
// coordinate is floor((v - origin) / side), clamped to the grid: each step
// rounds monotonically, so a point inside a box falls into a cell between
// those of the box's corners, and the grid never misses a box that holds a
// point (its rounding only decides which boxes are asked, never the answer,
// which is the comparison with the box itself).

#include "region/pocket_boxes.h"

#include <algorithm>
#include <cmath>

namespace talvenor {
namespace {

// Cells a box may cover before it is asked at every point instead.
constexpr long WidestBox = 64;
constexpr int MostCells = 1024;

}  // namespace

TPocketBoxes::TPocketBoxes(std::vector<TPocketBox> Given) : Boxes(std::move(Given)) {
  if (Boxes.empty()) return;
  long double MinX = Boxes.front().MinX, MaxX = Boxes.front().MaxX, MinY = Boxes.front().MinY, MaxY = Boxes.front().MaxY;
  for (const TPocketBox& Box : Boxes) {
    MinX = std::min(MinX, Box.MinX);
    MaxX = std::max(MaxX, Box.MaxX);
    MinY = std::min(MinY, Box.MinY);
    MaxY = std::max(MaxY, Box.MaxY);
  }
  // About one cell a box.
  const int PerSide = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Boxes.size())))), 1, MostCells);
  Side = static_cast<double>(std::max(MaxX - MinX, MaxY - MinY) / PerSide);
  if (!(Side > 0) || !std::isfinite(Side)) {
    for (int B = 0; B < static_cast<int>(Boxes.size()); ++B) Wide.push_back(B);
    return;
  }
  Cells = PerSide;
  OriginX = MinX;
  OriginY = MinY;
  CellStart.assign(static_cast<std::size_t>(Cells) * Cells + 1, 0);
  auto Span = [&](const TPocketBox& Box, int& C0, int& C1, int& R0, int& R1) {
    C0 = CellOf(Box.MinX, OriginX);
    C1 = CellOf(Box.MaxX, OriginX);
    R0 = CellOf(Box.MinY, OriginY);
    R1 = CellOf(Box.MaxY, OriginY);
    return static_cast<long>(C1 - C0 + 1) * (R1 - R0 + 1) <= WidestBox;
  };
  // Counted, then placed: one array for all cells.
  for (int B = 0; B < static_cast<int>(Boxes.size()); ++B) {
    int C0, C1, R0, R1;
    if (!Span(Boxes[B], C0, C1, R0, R1)) continue;
    for (int Row = R0; Row <= R1; ++Row)
      for (int Column = C0; Column <= C1; ++Column) ++CellStart[Row * Cells + Column + 1];
  }
  for (std::size_t C = 1; C < CellStart.size(); ++C) CellStart[C] += CellStart[C - 1];
  Members.resize(CellStart.back());
  std::vector<int> Next(CellStart.begin(), CellStart.end() - 1);
  for (int B = 0; B < static_cast<int>(Boxes.size()); ++B) {
    int C0, C1, R0, R1;
    if (!Span(Boxes[B], C0, C1, R0, R1)) {
      Wide.push_back(B);
      continue;
    }
    for (int Row = R0; Row <= R1; ++Row)
      for (int Column = C0; Column <= C1; ++Column) Members[Next[Row * Cells + Column]++] = B;
  }
}

int TPocketBoxes::CellOf(long double Coordinate, long double Origin) const {
  // In double: as monotonic as in extended, and far cheaper to floor.
  const double Cell = std::floor(static_cast<double>(Coordinate - Origin) / Side);
  return static_cast<int>(std::clamp<double>(Cell, 0, Cells - 1));
}

bool TPocketBoxes::Holds(const TPocketBox& Box, long double X, long double Y, int Own) const {
  return Box.Cluster != Own && X >= Box.MinX && X <= Box.MaxX && Y >= Box.MinY && Y <= Box.MaxY;
}

bool TPocketBoxes::InAnotherBox(long double X, long double Y, int Own) const {
  for (int B : Wide)
    if (Holds(Boxes[B], X, Y, Own)) return true;
  if (Cells == 0) return false;
  const int Cell = CellOf(Y, OriginY) * Cells + CellOf(X, OriginX);
  for (int K = CellStart[Cell]; K < CellStart[Cell + 1]; ++K)
    if (Holds(Boxes[Members[K]], X, Y, Own)) return true;
  return false;
}

}  // namespace talvenor
