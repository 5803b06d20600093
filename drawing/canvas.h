#pragma once
// A raster canvas on a 32-bit pixel buffer with the drawing calls the map and
// the chart use, behaving as the Windows GDI calls of the same names: figures
// exclude their right and bottom edges, LineTo stops short of its end point,
// and pen, brush and current position persist between calls. Whatever falls
// outside the bitmap is dropped.

#include <cstdint>
#include <optional>
#include <vector>

#include "drawing/black_union.h"
#include "drawing/ellipse_shape.h"
#include "drawing/pixel_set.h"

namespace talvenor {

/// A colour as $BBGGRR.
using TColor = std::uint32_t;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;

enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

/// The box of one Ellipse call, and whether it is drawn with a solid brush.
struct TEllipseBox {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool Filled = false;
  bool operator==(const TEllipseBox&) const = default;
};

class TCanvas {
 public:
  /// A white bitmap with a black pen of width 1, a white solid brush, position (0, 0).
  TCanvas(int Width, int Height);

  int Width() const { return BitmapWidth; }
  int Height() const { return BitmapHeight; }
  TColor Pixel(int X, int Y) const { return Pixels[Index(X, Y)]; }
  bool Contains(int X, int Y) const {
    return static_cast<unsigned>(X) < static_cast<unsigned>(BitmapWidth) &&
           static_cast<unsigned>(Y) < static_cast<unsigned>(BitmapHeight);
  }
  const std::vector<TColor>& Bitmap() const { return Pixels; }

  TPen Pen;
  TBrush Brush;
  TPoint PenPos() const { return Position; }

  /// Columns X1 to X2 - 1 and rows Y1 to Y2 - 1: the pen on the outer ring
  /// (a wider pen centred on it), the brush inside.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  /// The ellipse inscribed in the same box, its outline a ring of the pen's
  /// width centred on the ideal outline, its inside filled with the brush.
  void Ellipse(int X1, int Y1, int X2, int Y2);
  /// Ellipse for each box in turn with the current pen, after setting a solid
  /// black brush for a filled box and a clear brush for a hollow one. With a
  /// black pen every pixel painted is black, so the union is composed and each
  /// of its pixels written once; the picture and the brush come out the same.
  void BlackEllipses(const std::vector<TEllipseBox>& Boxes);
  void SetPixel(int X, int Y, TColor Color) {
    if (Inside(X, Y)) Pixels[Index(X, Y)] = Color;
  }
  /// SetPixel(X, Y, Color) for every pixel (X, Y) of the set, which is of the
  /// bitmap's size, in memory order.
  void SetPixels(const TPixelSet& Set, TColor Color) { Set.Paint(Pixels, Color); }
  void MoveTo(int X, int Y);
  /// Draws from the current position up to, not including, (X, Y), which
  /// becomes the current position.
  void LineTo(int X, int Y);

 private:
  std::size_t Index(int X, int Y) const { return static_cast<std::size_t>(Y) * BitmapWidth + X; }
  bool Inside(std::int64_t X, std::int64_t Y) const { return X >= 0 && Y >= 0 && X < BitmapWidth && Y < BitmapHeight; }
  /// Paints columns Left to Right of row Y, clipped to the bitmap.
  void Span(std::int64_t Y, std::int64_t Left, std::int64_t Right, TColor Color);
  void PenDot(int X, int Y);

  int BitmapWidth;
  int BitmapHeight;
  std::vector<TColor> Pixels;
  TPoint Position;
  TEllipseShapeCache ShapeCache;
  std::optional<TBlackUnion> Union;  ///< made on first use
};

}  // namespace talvenor
