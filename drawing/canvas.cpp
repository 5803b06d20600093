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
  if (Left > Right) return;
  auto Row = Pixels.begin() + static_cast<std::ptrdiff_t>(Y * BitmapWidth);
  std::fill(Row + Left, Row + Right + 1, Color);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Normalize(X1, X2);
  Normalize(Y1, Y2);
  if (X1 == X2 || Y1 == Y2) return;
  const std::int64_t W = std::max(Pen.Width, 1);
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
  const std::vector<TEllipseRow>* Kept = ShapeCache.Rows(Width, Height, PenWidth);
  auto RowAt = [&](std::int64_t Y) {
    const std::int64_t Row = Y - Y1;
    return Kept != nullptr ? (*Kept)[static_cast<std::size_t>(Row - Shape.FirstRow())] : Shape.Row(Row);
  };

  // Only the rows inside the bitmap are visited, so a circle millions of pixels
  // across costs what its visible part does.
  const std::int64_t FirstRow = std::max<std::int64_t>(Y1 + Shape.FirstRow(), 0);
  const std::int64_t LastRow = std::min<std::int64_t>(Y1 + Shape.LastRow(), BitmapHeight - 1);
  if (FirstRow > LastRow) return;

  // A hollow figure far larger than the bitmap paints nothing on the rows whose
  // inside spans every column. Those rows form one band around the centre,
  // since the inside narrows away from it: find its ends by bisection.
  auto InsideSpansAll = [&](std::int64_t Y) {
    const TEllipseRow Row = RowAt(Y);
    return Brush.Style == TBrushStyle::bsClear && Row.HasInside() && X1 + Row.InnerLeft <= 0 &&
           X1 + Row.InnerRight >= BitmapWidth - 1;
  };
  std::int64_t BandFirst = LastRow + 1, BandLast = LastRow;  // rows skipped; none by default
  const std::int64_t Middle = std::clamp<std::int64_t>(Y1 + (Height - 1) / 2, FirstRow, LastRow);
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
    const TEllipseRow Row = RowAt(Y);
    if (!Row.HasOutline()) continue;
    if (!Row.HasInside()) {
      Span(Y, X1 + Row.Left, X1 + Row.Right, Pen.Color);
      continue;
    }
    if (Brush.Style == TBrushStyle::bsSolid) Span(Y, X1 + Row.InnerLeft, X1 + Row.InnerRight, Brush.Color);
    Span(Y, X1 + Row.Left, X1 + Row.InnerLeft - 1, Pen.Color);
    Span(Y, X1 + Row.InnerRight + 1, X1 + Row.Right, Pen.Color);
  }
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  if (Inside(X, Y)) Pixels[Index(X, Y)] = Color;
}

void TCanvas::MoveTo(int X, int Y) { Position = {X, Y}; }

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
  std::int64_t Error = Dx + Dy;
  while (Cx != X || Cy != Y) {
    PenDot(static_cast<int>(Cx), static_cast<int>(Cy));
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
