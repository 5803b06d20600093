#pragma once
// The distance profile chart: one bar per direction, one pixel per data unit,
// standing on row 150 of a 369 x 153 bitmap.

#include "drawing/canvas.h"

namespace talvenor {

inline constexpr int ChartWidth = 369;
inline constexpr int ChartHeight = 153;
inline constexpr int ChartBase = 150;

/// White with a frame on row 0, column 0 and row 149; row 150 and below untouched.
void BlankChart(TCanvas& Chart);

/// The bar of one direction: from row 150 up, round-half-even(SafeDistance) pixels.
void DrawChartBar(TCanvas& Chart, int Direction, double SafeDistance);

/// Whether that bar covers row 150, which blanking never reaches: a bar of
/// at least one pixel paints its foot there, and it stays over later trials.
bool ChartBarHasFoot(double SafeDistance);

/// The foot of a direction's bar alone: its pixel of row 150, as every bar
/// that has one paints it, in the chart's pen.
void DrawChartBarFoot(TCanvas& Chart, int Direction);

}  // namespace talvenor
