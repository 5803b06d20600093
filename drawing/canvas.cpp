/*
 * Carries out the drawing calls on the pixel buffer with the pen and brush as they stand at the
 * call. Rectangles, ellipses and wide lines are broken into horizontal spans, which Span clips;
 * thin lines test and write single pixels. BlackEllipses goes past Span and composes its figures
 * as bits before touching the pixels. Only MoveTo and LineTo change the current position.
 */
#include "drawing/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace talvenor {
namespace {

// Puts a box's corners in order; GDI draws a box given the other way round the same.
void Normalize(int& Low, int& High) {
  if (Low > High) std::swap(Low, High);
}

}  // namespace

TCanvas::TCanvas(int Width, int Height)
    : BitmapWidth(Width), BitmapHeight(Height), Pixels(static_cast<std::size_t>(Width) * Height, clWhite) {}

void TCanvas::Span(std::int64_t Y, std::int64_t Left, std::int64_t Right, TColor Color) {
  if (Y < 0 || Y >= BitmapHeight) return;
  Left = std::max<std::int64_t>(Left, 0);
  Right = std::min<std::int64_t>(Right, BitmapWidth - 1);
  // A span wholly beside the bitmap is reversed by the clipping, and std::fill must not get such a
  // range.
  if (Left > Right) return;
  auto Row = Pixels.begin() + static_cast<std::ptrdiff_t>(Y * BitmapWidth);
  std::fill(Row + Left, Row + Right + 1, Color);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Normalize(X1, X2);
  Normalize(Y1, Y2);
  if (X1 == X2 || Y1 == Y2) return;
  const std::int64_t W = std::max(Pen.Width, 1);
  // For width 4 and columns 10 to 19, Outside is 1: the pen covers 9 to 12 and 18 to 21, and the
  // brush 13 to 17. An even width puts its extra pixel outside on the right and bottom, inside on
  // the left and top.
  const std::int64_t Outside = (W - 1) / 2;  // a wide pen is centred on the outer ring
  const std::int64_t Left = X1 - Outside, Top = Y1 - Outside;
  const std::int64_t Right = std::int64_t{X2} - 1 + (W - 1 - Outside);
  const std::int64_t Bottom = std::int64_t{Y2} - 1 + (W - 1 - Outside);
  const std::int64_t FirstRow = std::max<std::int64_t>(Top, 0);
  const std::int64_t LastRow = std::min<std::int64_t>(Bottom, BitmapHeight - 1);
  for (std::int64_t Y = FirstRow; Y <= LastRow; ++Y) {
    if (Y < Top + W || Y > Bottom - W) {
      Span(Y, Left, Right, Pen.Color);
      continue;
    }
    if (Brush.Style == TBrushStyle::bsSolid) Span(Y, Left + W, Right - W, Brush.Color);
    // In a box too narrow for two full sides, the limits make them overlap instead of running past
    // the figure.
    Span(Y, Left, std::min(Left + W - 1, Right), Pen.Color);
    Span(Y, std::max(Right - W + 1, Left), Right, Pen.Color);
  }
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Normalize(X1, X2);
  Normalize(Y1, Y2);
  if (X1 == X2 || Y1 == Y2) return;
  const std::int64_t Width = std::int64_t{X2} - X1, Height = std::int64_t{Y2} - Y1;
  const int PenWidth = std::max(Pen.Width, 1);
  const TEllipseShape Shape(Width, Height, PenWidth);
  // Null for a figure taller than the cache keeps.
  const std::vector<TEllipseRow>* Kept = ShapeCache.Rows(Width, Height, PenWidth);
  const bool Filled = Brush.Style == TBrushStyle::bsSolid;
  ForEachEllipseSpan(Shape, Kept, X1, Y1, Height, Filled, BitmapWidth, BitmapHeight,
                     [&](std::int64_t Y, std::int64_t Left, std::int64_t Right, bool IsPen) {
                       Span(Y, Left, Right, IsPen ? Pen.Color : Brush.Color);
                     });
}

void TCanvas::BlackEllipses(const std::vector<TEllipseBox>& Boxes) {
  static_assert(clBlack == 0, "the union paints by clearing bits");
  if (Boxes.empty()) return;
  // With another pen colour, a later figure's fill can cover an earlier outline, so the boxes must
  // be drawn in order.
  if (Pen.Color != clBlack) {
    for (const TEllipseBox& Box : Boxes) {
      Brush.Style = Box.Filled ? TBrushStyle::bsSolid : TBrushStyle::bsClear;
      if (Box.Filled) Brush.Color = clBlack;
      Ellipse(Box.X1, Box.Y1, Box.X2, Box.Y2);
    }
    return;
  }
  // Kept between calls for the sake of its patterns; Clear empties only the tiles.
  if (!Union) Union.emplace(BitmapWidth, BitmapHeight);
  Union->Clear();
  const int PenWidth = std::max(Pen.Width, 1);
  for (TEllipseBox Box : Boxes) {
    Normalize(Box.X1, Box.X2);
    Normalize(Box.Y1, Box.Y2);
    // Set before empty boxes are skipped, so that even a filled box that paints nothing leaves the
    // brush black, as in the loop above.
    if (Box.Filled) Brush.Color = clBlack;
    if (Box.X1 == Box.X2 || Box.Y1 == Box.Y2) continue;
    Union->AddEllipse(Box.X1, Box.Y1, Box.X2, Box.Y2, PenWidth, Box.Filled, ShapeCache);
  }
  Union->PaintBlack(Pixels);
  Brush.Style = Boxes.back().Filled ? TBrushStyle::bsSolid : TBrushStyle::bsClear;
}

void TCanvas::MoveTo(int X, int Y) { Position = {X, Y}; }

// A square of the pen's width around the point: width 4 covers offsets -1 to 2 both ways.
void TCanvas::PenDot(int X, int Y) {
  const int W = std::max(Pen.Width, 1);
  const int Before = (W - 1) / 2;
  for (int Dy = -Before; Dy < W - Before; ++Dy) Span(std::int64_t{Y} + Dy, std::int64_t{X} - Before, std::int64_t{X} - Before + W - 1, Pen.Color);
}

void TCanvas::LineTo(int X, int Y) {
  // Bresenham from the current position; the end point itself is not painted.
  std::int64_t Cx = Position.X, Cy = Position.Y;
  const std::int64_t Dx = std::llabs(std::int64_t{X} - Cx), Dy = -std::llabs(std::int64_t{Y} - Cy);
  const int StepX = Cx < X ? 1 : -1, StepY = Cy < Y ? 1 : -1;
  // From (0, 0) to (3, 1), Error starts at 3 - 1 = 2 and the painted points are (0, 0), (1, 0) and
  // (2, 1).
  std::int64_t Error = Dx + Dy;
  const bool Thin = Pen.Width <= 1;
  while (Cx != X || Cy != Y) {
    if (Thin) {
      if (Inside(Cx, Cy)) Pixels[Index(static_cast<int>(Cx), static_cast<int>(Cy))] = Pen.Color;
    } else {
      PenDot(static_cast<int>(Cx), static_cast<int>(Cy));
    }
    // Both tests use the value from before either step, so one round can move diagonally.
    const std::int64_t Twice = 2 * Error;
    if (Twice >= Dy) {
      Error += Dy;
      Cx += StepX;
    }
    if (Twice <= Dx) {
      Error += Dx;
      Cy += StepY;
    }
  }
  Position = {X, Y};
}

}  // namespace talvenor
