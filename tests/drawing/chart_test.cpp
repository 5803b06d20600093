/*
 * Draws bars and the blank frame on a test canvas and reads the pixels back, one at a time or as
 * rows of text with '#' for black and '.' for white. Rows count downwards, so a bar grows from
 * ChartBase towards row 0. Blanking repaints rows 0 to 149 only, while a bar starts on row 150, so
 * the order of blanking and drawing decides what remains.
 */
#include "drawing/chart.h"

#include <gtest/gtest.h>

#include "tests/drawing/canvas_picture.h"

namespace talvenor {
namespace {

int BarHeight(const TCanvas& Chart, int Column) {
  int Height = 0;
  for (int Row = ChartBase; Row >= 0 && Chart.Pixel(Column, Row) == clBlack; --Row) ++Height;
  return Height;
}

TEST(Chart, BlankingFramesRowsZeroAndHundredFortyNineAndColumnZero) {
  TCanvas Chart(ChartWidth, ChartHeight);
  BlankChart(Chart);
  const auto Rows = Picture(Chart);
  EXPECT_EQ(Rows[0], std::string(369, '#'));
  EXPECT_EQ(Rows[149], std::string(369, '#'));
  EXPECT_EQ(Rows[70], "#" + std::string(368, '.')) << "the frame's right side lies outside";
  EXPECT_EQ(Rows[150], std::string(369, '.'));
}

TEST(Chart, BarHeightsRoundHalfToEvenOnTheExactSamples) {
  const std::vector<std::pair<double, int>> Cases = {
      {0, 0},    {0.49999999999999994, 0}, {0.7, 1},  {2.500000000000001, 3},
      {4.5, 4},  {5.4999999999999964, 5},  {19.5, 20}, {75.5, 76}, {149.99999999999577, 150}};
  TCanvas Chart(ChartWidth, ChartHeight);
  // The chart is left unblanked here, because frame pixels would be counted as bar: 0.7 draws one
  // pixel on row 150, and a black frame row 149 above it would make the height 2.
  for (std::size_t I = 0; I < Cases.size(); ++I) DrawChartBar(Chart, static_cast<int>(I) * 2, Cases[I].first);
  for (std::size_t I = 0; I < Cases.size(); ++I) EXPECT_EQ(BarHeight(Chart, static_cast<int>(I) * 2), Cases[I].second) << Cases[I].first;
}

TEST(Chart, TallestBarsFormASolidBlockUnderTheFrame) {
  TCanvas Chart(ChartWidth, ChartHeight);
  BlankChart(Chart);
  for (int Direction = 0; Direction <= 360; ++Direction) DrawChartBar(Chart, Direction, 149.99999999999577);
  const auto Rows = Picture(Chart);
  for (int Row = 1; Row <= 150; ++Row) EXPECT_EQ(Rows[Row], std::string(361, '#') + (Row == 149 ? "########" : "........")) << Row;
  EXPECT_EQ(Rows[151], std::string(369, '.'));
}

TEST(Chart, BaselineRowKeepsEveryBarEverDrawn) {
  TCanvas Chart(ChartWidth, ChartHeight);
  BlankChart(Chart);
  DrawChartBar(Chart, 7, 3.2);
  BlankChart(Chart);
  DrawChartBar(Chart, 9, 1.2);
  EXPECT_EQ(Chart.Pixel(7, 150), clBlack);
  EXPECT_EQ(Chart.Pixel(7, 148), clWhite);
  EXPECT_EQ(Chart.Pixel(9, 150), clBlack);
  EXPECT_EQ(Chart.Pixel(9, 148), clWhite);
}

}  // namespace
}  // namespace talvenor
