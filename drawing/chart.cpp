#include "drawing/chart.h"

#include "drawing/pixel_math.h"

namespace talvenor {
namespace {
// The blanking box is the map's width; its right side falls outside the chart.
constexpr int BlankWidth = 500;
}  // namespace

void BlankChart(TCanvas& Chart) {
  Chart.Brush.Style = TBrushStyle::bsSolid;
  Chart.Brush.Color = clWhite;
  Chart.Rectangle(0, 0, BlankWidth, ChartBase);
  Chart.Brush.Style = TBrushStyle::bsClear;
}

void DrawChartBar(TCanvas& Chart, int Direction, double SafeDistance) {
  const std::int64_t Height = Round64(static_cast<long double>(SafeDistance) * 1.0L);
  Chart.MoveTo(Direction, ChartBase);
  Chart.LineTo(Direction, Low32(ChartBase - Height));
}

}  // namespace talvenor
