#include "drawing/map.h"

#include "drawing/pixel_math.h"

namespace talvenor {
namespace {

constexpr int QueryMarkHalf = 5;
constexpr int QueryRingWidth = 3;
constexpr long double DiscHalf = 0.5L;

// The box of the circle of radius R around (X, Y), each difference in extended.
void CircleAround(TCanvas& Map, double X, double Y, long double R) {
  const std::int32_t Left = MapColumn(X - R), Top = MapRow(Y + R);
  const std::int32_t Right = MapColumn(X + R), Bottom = MapRow(Y - R);
  Map.Ellipse(Left, Top, Right, Bottom);
}

}  // namespace

std::int32_t MapColumn(long double X) { return Low32(Trunc64(X * MapScale)); }

std::int32_t MapRow(long double Y) { return Low32(MapSize - Trunc64(Y * MapScale)); }

void BlankMap(TCanvas& Map) {
  Map.Brush.Style = TBrushStyle::bsSolid;
  Map.Brush.Color = clWhite;
  Map.Rectangle(0, 0, MapSize, MapSize);
  Map.Brush.Style = TBrushStyle::bsClear;
}

void DrawObjectMark(TCanvas& Map, double X, double Y, double Radius) {
  Map.Brush.Style = TBrushStyle::bsSolid;
  Map.Brush.Color = clBlack;
  CircleAround(Map, X, Y, DiscHalf);
  Map.Brush.Style = TBrushStyle::bsClear;
  CircleAround(Map, X, Y, Radius);
}

void DrawQueryMark(TCanvas& Map, double QueryX, double QueryY, double Radius) {
  Map.Brush.Style = TBrushStyle::bsSolid;
  Map.Brush.Color = clRed;
  const std::int64_t Column = Trunc64(static_cast<long double>(QueryX) * MapScale);
  const std::int64_t RowFromBottom = Trunc64(static_cast<long double>(QueryY) * MapScale);
  Map.Ellipse(Low32(Column - QueryMarkHalf), Low32(MapSize - QueryMarkHalf - RowFromBottom), Low32(Column + QueryMarkHalf),
              Low32(MapSize + QueryMarkHalf - RowFromBottom));
  Map.Brush.Style = TBrushStyle::bsClear;
  Map.Pen.Color = clRed;
  Map.Pen.Width = QueryRingWidth;
  CircleAround(Map, QueryX, QueryY, Radius);
  Map.Brush.Style = TBrushStyle::bsSolid;
  Map.Pen.Color = clBlack;
  Map.Pen.Width = 1;
}

void DrawTrailPixel(TCanvas& Map, double ProbeX, double ProbeY) { Map.SetPixel(MapColumn(ProbeX), MapRow(ProbeY), clBlue); }

}  // namespace talvenor
