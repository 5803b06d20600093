#pragma once
// The 500 x 500 map of the 100 x 100 data space: data x to the right, data y
// upwards, five pixels to the unit.

#include <cstdint>
#include <vector>

#include "drawing/canvas.h"

namespace talvenor {

inline constexpr int MapScale = 5;
inline constexpr int MapSize = 500;

/// How a trial's map is drawn: Literal makes every drawing call one by one, as
/// the trial's steps read (kept as the yardstick); Composed paints the same
/// pixels, leaves the same pen and brush and fails at the same call, with far
/// fewer pixel writes.
enum class TMapDrawing { Literal, Composed };

/// The column of data x: t(x * 5), truncated towards zero (EInvalidOp beyond 64 bits).
std::int32_t MapColumn(long double X);
/// The row of data y: 500 - t(y * 5).
std::int32_t MapRow(long double Y);

/// A drawing call's box: columns Left to Right - 1, rows Top to Bottom - 1.
struct TRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect&) const = default;
};

/// The box of the circle of radius R around data (X, Y), each difference in extended.
TRect CircleBox(double X, double Y, long double R);

/// The 10 x 10 box of the query marker around the query point's pixel.
TRect QueryMarkBox(double QueryX, double QueryY);

/// White with a one-pixel frame in the current pen; leaves the brush clear.
void BlankMap(TCanvas& Map);

/// One object: a black disc one unit across, then its hollow radius circle in
/// the current pen.
void DrawObjectMark(TCanvas& Map, double X, double Y, double Radius);

/// The boxes DrawObjectMark draws for one object: its disc, then its radius
/// circle. EInvalidOp from the circle's box comes after Disc has been set, as
/// DrawObjectMark fails after drawing the disc.
void ObjectMarkBoxes(double X, double Y, double Radius, TEllipseBox& Disc, TEllipseBox& Circle);

/// DrawObjectMark for Count points in turn (anything with fields X and Y), the
/// marks composed and painted at once: the same pixels and brush, and on an
/// EInvalidOp the same marks painted before it is raised.
template <typename TPoint>
void DrawObjectMarks(TCanvas& Map, const TPoint* Points, int Count, double Radius) {
  std::vector<TEllipseBox> Boxes(2 * static_cast<std::size_t>(Count > 0 ? Count : 0));
  std::size_t I = 0;
  try {
    for (; I < Boxes.size() / 2; ++I) ObjectMarkBoxes(Points[I].X, Points[I].Y, Radius, Boxes[2 * I], Boxes[2 * I + 1]);
  } catch (...) {
    Boxes.resize(2 * I + 1);  // up to the failing object's disc
    Map.BlackEllipses(Boxes);
    Map.Brush.Style = TBrushStyle::bsClear;  // set for the circle before its box failed
    throw;
  }
  Map.BlackEllipses(Boxes);
}

/// Marks of a radius below this around points within a million units of the
/// data space have every box coordinate far inside the range of t(v * 5) (up to
/// 2^63 / 5, some 1.8e18), so drawing them cannot fail.
inline constexpr double MarkRadiusSurelyInRange = 1e17;

/// The query: a red disc in a 10 x 10 box around its pixel, then its radius
/// circle as a red ring 3 pixels wide; ends with a solid brush and the black
/// 1-pixel pen.
void DrawQueryMark(TCanvas& Map, double QueryX, double QueryY, double Radius);

/// t(V * MapScale) for a probe coordinate well inside the 32-bit range, exactly
/// as MapColumn computes it but in double arithmetic, for the many trail pixels.
std::int32_t TruncTimesScale(double V);

/// A blue trail pixel at a probe position; false when it falls off the map.
bool DrawTrailPixel(TCanvas& Map, double ProbeX, double ProbeY);

}  // namespace talvenor
