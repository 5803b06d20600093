#include "drawing/ellipse_shape.h"

#include <algorithm>
#include <cmath>

namespace talvenor {
namespace {

// Half the width of an ellipse with semi-axes A (across) and B (down) at
// vertical offset Dy from its centre, the square root in a form that keeps
// its precision near the top and bottom.
double HalfWidthAt(double A, double B, double Dy) { return A / B * std::sqrt((B - Dy) * (B + Dy)); }

// Floor and ceiling of values well inside the 64-bit range, without a library call.
std::int64_t FloorToInt(double V) {
  const auto Whole = static_cast<std::int64_t>(V);
  return V < static_cast<double>(Whole) ? Whole - 1 : Whole;
}

std::int64_t CeilToInt(double V) {
  const auto Whole = static_cast<std::int64_t>(V);
  return V > static_cast<double>(Whole) ? Whole + 1 : Whole;
}

}  // namespace

TEllipseShape::TEllipseShape(std::int64_t Width, std::int64_t Height, int PenWidth)
    : Width(Width),
      Cx(static_cast<double>(Width - 1) / 2),
      Cy(static_cast<double>(Height - 1) / 2) {
  const double HalfPen = std::max(PenWidth, 1) / 2.0;
  OuterA = Cx + HalfPen, OuterB = Cy + HalfPen;
  InnerA = Cx - HalfPen, InnerB = Cy - HalfPen;
  First = CeilToInt(Cy - OuterB);
  Last = FloorToInt(Cy + OuterB);
}

TEllipseRow TEllipseShape::Row(std::int64_t RowIndex) const {
  TEllipseRow Spans;
  const double Dy = std::fabs(static_cast<double>(RowIndex) - Cy);
  if (Dy > OuterB) return Spans;
  // Twice the centre is Width - 1, a whole number: mirroring through it keeps
  // every row exactly symmetric.
  Spans.Right = FloorToInt(Cx + HalfWidthAt(OuterA, OuterB, Dy));
  Spans.Left = Width - 1 - Spans.Right;
  if (InnerA > 0 && InnerB > 0 && Dy < InnerB) {
    Spans.InnerRight = CeilToInt(Cx + HalfWidthAt(InnerA, InnerB, Dy)) - 1;
    Spans.InnerLeft = Width - 1 - Spans.InnerRight;
  }
  return Spans;
}

const std::vector<TEllipseRow>* TEllipseShapeCache::Rows(std::int64_t Width, std::int64_t Height, int PenWidth) {
  if (Height > TallestKept) return nullptr;
  for (const TEntry& Entry : Entries)
    if (Entry.Width == Width && Entry.Height == Height && Entry.PenWidth == PenWidth) return &Entry.Rows;
  TEntry& Entry = Entries[Next];
  Next = (Next + 1) % Entries.size();
  const TEllipseShape Shape(Width, Height, PenWidth);
  Entry = {Width, Height, PenWidth, {}};
  for (std::int64_t Row = Shape.FirstRow(); Row <= Shape.LastRow(); ++Row) Entry.Rows.push_back(Shape.Row(Row));
  return &Entry.Rows;
}

}  // namespace talvenor
