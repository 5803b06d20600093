// Composed black figures against the same Ellipse calls made one by one.

#include "drawing/black_union.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drawing/canvas.h"

namespace talvenor {
namespace {

// A bitmap with some of everything on it, so that the pixels left alone show.
void Scatter(TCanvas& Canvas, std::uint32_t Seed) {
  const TColor Colors[] = {clWhite, clBlack, clRed, clBlue};
  for (int Y = 0; Y < Canvas.Height(); ++Y)
    for (int X = 0; X < Canvas.Width(); ++X) {
      Seed = Seed * 1664525U + 1013904223U;
      Canvas.SetPixel(X, Y, Colors[(Seed >> 28) & 3]);
    }
}

void DrawOneByOne(TCanvas& Canvas, const std::vector<TEllipseBox>& Boxes) {
  for (const TEllipseBox& Box : Boxes) {
    Canvas.Brush.Style = Box.Filled ? TBrushStyle::bsSolid : TBrushStyle::bsClear;
    if (Box.Filled) Canvas.Brush.Color = clBlack;
    Canvas.Ellipse(Box.X1, Box.Y1, Box.X2, Box.Y2);
  }
}

void ExpectSameAsOneByOne(const std::vector<TEllipseBox>& Boxes, TPen Pen, int Width, int Height, std::uint32_t Seed) {
  TCanvas Composed(Width, Height), Literal(Width, Height);
  Scatter(Composed, Seed);
  Scatter(Literal, Seed);
  Composed.Pen = Literal.Pen = Pen;
  Composed.Brush.Color = Literal.Brush.Color = clBlue;
  Composed.BlackEllipses(Boxes);
  DrawOneByOne(Literal, Boxes);
  ASSERT_EQ(Composed.Bitmap(), Literal.Bitmap()) << "seed " << Seed << ", pen width " << Pen.Width;
  EXPECT_EQ(Composed.Brush.Color, Literal.Brush.Color);
  EXPECT_EQ(Composed.Brush.Style, Literal.Brush.Style);
}

struct TBoxMaker {
  std::uint64_t State;
  std::int64_t Next(std::int64_t Below) {
    State ^= State << 13, State ^= State >> 7, State ^= State << 17;
    return static_cast<std::int64_t>(State % static_cast<std::uint64_t>(Below));
  }
  // A box of Size (plus up to Spread) placed anywhere from Margin before the
  // bitmap to Margin beyond it, either way round, filled or not.
  TEllipseBox Box(int Size, int Spread, int Margin, int Side) {
    const int W = Size + static_cast<int>(Next(Spread + 1)), H = Size + static_cast<int>(Next(Spread + 1));
    const int X = static_cast<int>(Next(Side + 2 * Margin)) - Margin, Y = static_cast<int>(Next(Side + 2 * Margin)) - Margin;
    TEllipseBox Made{X, Y, X + W, Y + H, Next(2) == 0};
    if (Next(8) == 0) std::swap(Made.X1, Made.X2);
    if (Next(8) == 0) std::swap(Made.Y1, Made.Y2);
    return Made;
  }
};

TEST(BlackUnion, PaintsWhatTheEllipsesPaintOneByOne) {
  struct TCase {
    int Count, Size, Spread, Margin;
  };
  // Marks and circles of the map's sizes, figures from empty to larger than
  // the bitmap, and many at the edges, where the tiles are cut.
  const TCase Cases[] = {{1, 5, 0, 10},      {400, 4, 2, 8},     {1200, 100, 1, 60}, {200, 0, 3, 3},
                         {60, 1, 30, 40},    {40, 200, 100, 300}, {12, 900, 300, 900}, {6, 1500, 600, 1200},
                         {300, 10, 20, 200}, {2, 3000, 40000, 20000}};
  std::uint32_t Seed = 1;
  for (const TCase& Case : Cases)
    for (int PenWidth : {1, 2}) {
      TBoxMaker Maker{0x9E3779B97F4A7C15ULL * ++Seed};
      std::vector<TEllipseBox> Boxes;
      for (int I = 0; I < Case.Count; ++I) Boxes.push_back(Maker.Box(Case.Size, Case.Spread, Case.Margin, 500));
      SCOPED_TRACE(testing::Message() << Case.Count << " boxes of " << Case.Size << "+" << Case.Spread);
      ExpectSameAsOneByOne(Boxes, {clBlack, PenWidth}, 500, 500, Seed);
      ExpectSameAsOneByOne(Boxes, {clBlack, PenWidth}, 37, 29, Seed);  // a bitmap of partial tiles
    }
}

TEST(BlackUnion, WrappedAndHugeBoxesMatchToo) {
  // Radii from 4.3e8 up wrap the boxes' corners round the 32-bit range.
  const std::vector<TEllipseBox> Boxes = {{2147000000, -2147000000, -2147000000, 2147000000, false},
                                          {-1000000000, 250, 1000000000, 2000000000 - 1000000, false},
                                          {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647, true},
                                          {240, -400000, 260, 400000, false},
                                          {-5000, -9500, 5400, 500, false},
                                          {-1000000, 499, 1000000, 2000500, true}};
  for (int PenWidth : {1, 3}) ExpectSameAsOneByOne(Boxes, {clBlack, PenWidth}, 500, 500, 7);
}

TEST(BlackUnion, AnotherPenIsDrawnOneByOne) {
  // With a red pen the outlines are red, and a later disc covers an earlier
  // outline: the order matters, and is kept.
  TBoxMaker Maker{12345};
  std::vector<TEllipseBox> Boxes;
  for (int I = 0; I < 300; ++I) Boxes.push_back(Maker.Box(5, 40, 20, 500));
  ExpectSameAsOneByOne(Boxes, {clRed, 3}, 500, 500, 3);
  ExpectSameAsOneByOne({}, {clBlack, 1}, 500, 500, 4);
}

TEST(BlackUnion, KeepsItsPatternsAcrossManySizes) {
  // More sizes than patterns are kept, drawn twice over in a changing order.
  TBoxMaker Maker{777};
  for (int Round = 0; Round < 3; ++Round) {
    std::vector<TEllipseBox> Boxes;
    for (int I = 0; I < 400; ++I) Boxes.push_back(Maker.Box(1, 60, 30, 200));
    ExpectSameAsOneByOne(Boxes, {clBlack, 1}, 200, 200, 10 + Round);
  }
}

}  // namespace
}  // namespace talvenor
