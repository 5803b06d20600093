#pragma once
// The rows of an ellipse inscribed in a box, relative to the box's top-left
// pixel: for each row, the outer edges of its outline and the span inside it.
// The outline is a ring of the pen's width centred on the ideal ellipse through
// the centres of the box's outermost pixels.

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
