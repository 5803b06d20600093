#include "drawing/map.h"

#include "drawing/pixel_math.h"

namespace talvenor {
namespace {

constexpr int QueryMarkHalf = 5;
constexpr int QueryRingWidth = 3;
constexpr long double DiscHalf = 0.5L;

void Ellipse(TCanvas& Map, const TRect& Box) { Map.Ellipse(Box.Left, Box.Top, Box.Right, Box.Bottom); }

}  // namespace

TRect CircleBox(double X, double Y, long double R) {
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

void AppendObjectMarkBoxes(std::vector<TEllipseBox>& Boxes, double X, double Y, double Radius) {
  const TRect Disc = CircleBox(X, Y, DiscHalf);
  Boxes.push_back({Disc.Left, Disc.Top, Disc.Right, Disc.Bottom, true});
  const TRect Circle = CircleBox(X, Y, Radius);
  Boxes.push_back({Circle.Left, Circle.Top, Circle.Right, Circle.Bottom, false});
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
