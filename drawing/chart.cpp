#include "drawing/chart.h"

#include "drawing/pixel_math.h"

namespace talvenor {
namespace {
// The blanking box is the map's width; its right side falls outside the chart.
constexpr int BlankWidth = 500;

// The bar's height in pixels: its distance rounded half to even.
std::int64_t BarHeight(double SafeDistance) { return Round64(static_cast<long double>(SafeDistance) * 1.0L); }
}  // namespace

void BlankChart(TCanvas& Chart) {
  Chart.Brush.Style = TBrushStyle::bsSolid;
  Chart.Brush.Color = clWhite;
  Chart.Rectangle(0, 0, BlankWidth, ChartBase);
  Chart.Brush.Style = TBrushStyle::bsClear;
}

void DrawChartBar(TCanvas& Chart, int Direction, double SafeDistance) {
  Chart.MoveTo(Direction, ChartBase);
  Chart.LineTo(Direction, Low32(ChartBase - BarHeight(SafeDistance)));
}

// LineTo paints its start and not its end: any bar but one of height 0 starts
// by painting (Direction, ChartBase).
bool ChartBarHasFoot(double SafeDistance) { return BarHeight(SafeDistance) != 0; }

void DrawChartBarFoot(TCanvas& Chart, int Direction) {
  Chart.MoveTo(Direction, ChartBase);
  Chart.LineTo(Direction, ChartBase - 1);
}

}  // namespace talvenor
