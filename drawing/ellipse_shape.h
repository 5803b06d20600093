#pragma once
// The rows of an ellipse inscribed in a box, relative to the box's top-left
// pixel: for each row, the outer edges of its outline and the span inside it.
// The outline is a ring of the pen's width centred on the ideal ellipse through
// the centres of the box's outermost pixels.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace talvenor {

struct TEllipseRow {
  std::int64_t Left = 1, Right = 0;            ///< the outline's outer edges; none if Left > Right
  std::int64_t InnerLeft = 1, InnerRight = 0;  ///< the inside; none if InnerLeft > InnerRight
  bool HasOutline() const { return Left <= Right; }
  bool HasInside() const { return InnerLeft <= InnerRight; }
};

class TEllipseShape {
 public:
  TEllipseShape(std::int64_t Width, std::int64_t Height, int PenWidth);
  /// The first and last rows the outline reaches (a wide pen reaches beyond the box).
  std::int64_t FirstRow() const { return First; }
  std::int64_t LastRow() const { return Last; }
  /// The spans of one row. Each is symmetric about the centre to the pixel.
  TEllipseRow Row(std::int64_t Row) const;

 private:
  std::int64_t Width;
  double Cx, Cy;
  double OuterA, OuterB, InnerA, InnerB;
  std::int64_t First, Last;
};

/// The spans one row of an ellipse paints, as (Left, Right, IsPen), relative to
/// the box: the outline alone, or with a solid brush also the inside between it.
template <typename TVisit>
void ForEachRowSpan(const TEllipseRow& Row, bool Filled, TVisit&& Visit) {
  if (!Row.HasOutline()) return;
  if (!Row.HasInside()) {
    Visit(Row.Left, Row.Right, true);
    return;
  }
  if (Filled) Visit(Row.InnerLeft, Row.InnerRight, false);
  Visit(Row.Left, Row.InnerLeft - 1, true);
  Visit(Row.InnerRight + 1, Row.Right, true);
}

/// The spans an ellipse in the box with top-left pixel (X1, Y1) paints on a
/// Width x Height bitmap, as Visit(Y, Left, Right, IsPen) in bitmap
/// coordinates, before clipping to the columns. Only the rows inside the
/// bitmap are visited, so a circle millions of pixels across costs what its
/// visible part does. Kept holds the shape's rows if they are at hand.
template <typename TVisit>
void ForEachEllipseSpan(const TEllipseShape& Shape, const std::vector<TEllipseRow>* Kept, std::int64_t X1,
                        std::int64_t Y1, std::int64_t BoxHeight, bool Filled, int Width, int Height, TVisit&& Visit) {
  auto RowAt = [&](std::int64_t Y) {
    const std::int64_t Row = Y - Y1;
    return Kept != nullptr ? (*Kept)[static_cast<std::size_t>(Row - Shape.FirstRow())] : Shape.Row(Row);
  };
  const std::int64_t FirstRow = std::max<std::int64_t>(Y1 + Shape.FirstRow(), 0);
  const std::int64_t LastRow = std::min<std::int64_t>(Y1 + Shape.LastRow(), Height - 1);
  if (FirstRow > LastRow) return;

  // A hollow figure far larger than the bitmap paints nothing on the rows whose
  // inside spans every column. Those rows form one band around the centre,
  // since the inside narrows away from it: find its ends by bisection.
  auto InsideSpansAll = [&](std::int64_t Y) {
    const TEllipseRow Row = RowAt(Y);
    return !Filled && Row.HasInside() && X1 + Row.InnerLeft <= 0 && X1 + Row.InnerRight >= Width - 1;
  };
  std::int64_t BandFirst = LastRow + 1, BandLast = LastRow;  // rows skipped; none by default
  const std::int64_t Middle = std::clamp<std::int64_t>(Y1 + (BoxHeight - 1) / 2, FirstRow, LastRow);
  if (InsideSpansAll(Middle)) {
    std::int64_t Low = FirstRow, High = Middle;  // the first skipped row lies in [Low, High]
    while (Low < High) {
      const std::int64_t Mid = Low + (High - Low) / 2;
      if (InsideSpansAll(Mid)) High = Mid; else Low = Mid + 1;
    }
    BandFirst = Low;
    Low = Middle, High = LastRow;  // the last skipped row lies in [Low, High]
    while (Low < High) {
      const std::int64_t Mid = High - (High - Low) / 2;
      if (InsideSpansAll(Mid)) Low = Mid; else High = Mid - 1;
    }
    BandLast = Low;
  }

  for (std::int64_t Y = FirstRow; Y <= LastRow; ++Y) {
    if (Y == BandFirst) {
      Y = BandLast;
      continue;
    }
    ForEachRowSpan(RowAt(Y), Filled,
                   [&](std::int64_t Left, std::int64_t Right, bool IsPen) { Visit(Y, X1 + Left, X1 + Right, IsPen); });
  }
}

/// The shapes drawn most recently, every row worked out once: a trial draws
/// thousands of circles of the same few sizes.
class TEllipseShapeCache {
 public:
  /// The rows FirstRow() to LastRow() of the shape, or nullptr for a shape too
  /// tall to keep, whose rows are then best worked out as they are drawn.
  const std::vector<TEllipseRow>* Rows(std::int64_t Width, std::int64_t Height, int PenWidth);

 private:
  struct TEntry {
    std::int64_t Width = -1, Height = -1;
    int PenWidth = 0;
    std::vector<TEllipseRow> Rows;
  };
  static constexpr std::int64_t TallestKept = 2048;
  std::array<TEntry, 8> Entries;
  std::size_t Next = 0;
};

}  // namespace talvenor
