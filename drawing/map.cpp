#include "drawing/map.h"

#include <cmath>

#include "drawing/pixel_math.h"

namespace talvenor {
namespace {

constexpr int QueryMarkHalf = 5;
constexpr int QueryRingWidth = 3;
constexpr long double DiscHalf = 0.5L;

void Ellipse(TCanvas& Map, const TRect& Box) { Map.Ellipse(Box.Left, Box.Top, Box.Right, Box.Bottom); }

// t(e) for e = ext(ext(A + B) * MapScale), the product MapColumn(A + B) truncates,
// worked out in double where that is certain. With u = 2^-53, z = (A + B) MapScale
// exactly, the double sum and product give w within 2u (1 + u) |z| of z, and e lies
// within 2 * 2^-64 (1 + 2^-64) |z| of z, so |w - e| < 2.02 u |w|. Then w -+ |w| 2^-50
// round to values at least 4.9 u |w| beyond e on either side: where both truncate
// alike, so does e. (A sum below 2^-1022 is exact, and its product far below 1,
// where t is 0 whichever way it rounds.) Beyond 2^62 the exact path decides, and
// raises EInvalidOp where the product leaves the 64-bit range.
std::int64_t TruncScaledSum(double A, double B) {
  constexpr double Slack = 0x1p-50, Largest = 0x1p62;
  const double W = (A + B) * MapScale;
  const double Bound = std::fabs(W) * Slack;
  if (std::fabs(W) < Largest) {
    const auto Low = static_cast<std::int64_t>(W - Bound), High = static_cast<std::int64_t>(W + Bound);
    if (Low == High) return Low;
  }
  return Trunc64((static_cast<long double>(A) + B) * MapScale);
}

// CircleBox for a radius that is a double: the same truncations, mostly in double.
TRect DoubleCircleBox(double X, double Y, double R) {
  return {Low32(TruncScaledSum(X, -R)), Low32(MapSize - TruncScaledSum(Y, R)), Low32(TruncScaledSum(X, R)),
          Low32(MapSize - TruncScaledSum(Y, -R))};
}

}  // namespace

TRect CircleBox(double X, double Y, long double R) {
  if (static_cast<long double>(static_cast<double>(R)) == R) return DoubleCircleBox(X, Y, static_cast<double>(R));
  return {MapColumn(X - R), MapRow(Y + R), MapColumn(X + R), MapRow(Y - R)};
}

TRect QueryMarkBox(double QueryX, double QueryY) {
  const std::int64_t Column = Trunc64(static_cast<long double>(QueryX) * MapScale);
  const std::int64_t RowFromBottom = Trunc64(static_cast<long double>(QueryY) * MapScale);
  return {Low32(Column - QueryMarkHalf), Low32(MapSize - QueryMarkHalf - RowFromBottom), Low32(Column + QueryMarkHalf),
          Low32(MapSize + QueryMarkHalf - RowFromBottom)};
}

std::int32_t MapColumn(long double X) { return Low32(Trunc64(X * MapScale)); }

std::int32_t MapRow(long double Y) { return Low32(MapSize - Trunc64(Y * MapScale)); }

void BlankMap(TCanvas& Map) {
  Map.Brush.Style = TBrushStyle::bsSolid;
  Map.Brush.Color = clWhite;
  Map.Rectangle(0, 0, MapSize, MapSize);
  Map.Brush.Style = TBrushStyle::bsClear;
}

void ObjectMarkBoxes(double X, double Y, double Radius, TEllipseBox& Disc, TEllipseBox& Circle) {
  static_assert(static_cast<double>(DiscHalf) == DiscHalf);
  const TRect DiscBox = DoubleCircleBox(X, Y, static_cast<double>(DiscHalf));
  Disc = {DiscBox.Left, DiscBox.Top, DiscBox.Right, DiscBox.Bottom, true};
  const TRect CircleBox = DoubleCircleBox(X, Y, Radius);
  Circle = {CircleBox.Left, CircleBox.Top, CircleBox.Right, CircleBox.Bottom, false};
}

void DrawObjectMark(TCanvas& Map, double X, double Y, double Radius) {
  Map.Brush.Style = TBrushStyle::bsSolid;
  Map.Brush.Color = clBlack;
  Ellipse(Map, CircleBox(X, Y, DiscHalf));
  Map.Brush.Style = TBrushStyle::bsClear;
  Ellipse(Map, CircleBox(X, Y, Radius));
}

void DrawQueryMark(TCanvas& Map, double QueryX, double QueryY, double Radius) {
  Map.Brush.Style = TBrushStyle::bsSolid;
  Map.Brush.Color = clRed;
  Ellipse(Map, QueryMarkBox(QueryX, QueryY));
  Map.Brush.Style = TBrushStyle::bsClear;
  Map.Pen.Color = clRed;
  Map.Pen.Width = QueryRingWidth;
  Ellipse(Map, CircleBox(QueryX, QueryY, Radius));
  Map.Brush.Style = TBrushStyle::bsSolid;
  Map.Pen.Color = clBlack;
  Map.Pen.Width = 1;
}

std::int32_t TruncTimesScale(double V) {
  // V * MapScale needs up to 56 bits; its double rounding can land on a whole
  // number the exact product lies just short of. The sign of the exact
  // remainder decides: (MapScale - 1) V is exact, a power of two times V, and
  // so is its difference with Q (the two lie within a factor of two of each
  // other, or Q is 0); rounding that difference's sum with V cannot change the
  // sum's sign.
  static_assert(MapScale >= 2 && MapScale <= 9 && ((MapScale - 1) & (MapScale - 2)) == 0,
                "the remainder needs MapScale - 1 a power of two and the product within 56 bits");
  constexpr double Scale = MapScale, ScaleLessOne = MapScale - 1;
  const double Rounded = V * Scale;
  const auto Whole = static_cast<std::int64_t>(Rounded);  // truncates
  const double Q = static_cast<double>(Whole);
  const double Remainder = (V * ScaleLessOne - Q) + V;
  if (Rounded >= 0 && Remainder < 0) return static_cast<std::int32_t>(Whole - 1);
  if (Rounded < 0 && Remainder > 0) return static_cast<std::int32_t>(Whole + 1);
  return static_cast<std::int32_t>(Whole);
}

bool DrawTrailPixel(TCanvas& Map, double ProbeX, double ProbeY) {
  const int Column = TruncTimesScale(ProbeX), Row = MapSize - TruncTimesScale(ProbeY);
  if (!Map.Contains(Column, Row)) return false;
  Map.SetPixel(Column, Row, clBlue);
  return true;
}

}  // namespace talvenor
