#include "drawing/canvas.h"

#include <gtest/gtest.h>

#include "tests/drawing/canvas_picture.h"

namespace talvenor {
namespace {

using TRows = std::vector<std::string>;

TEST(Canvas, StartsWhiteWithBlackPenWhiteSolidBrush) {
  TCanvas Canvas(3, 2);
  EXPECT_EQ(Picture(Canvas), (TRows{"...", "..."}));
  EXPECT_EQ(Canvas.Pen.Color, clBlack);
  EXPECT_EQ(Canvas.Pen.Width, 1);
  EXPECT_EQ(Canvas.Brush.Color, clWhite);
  EXPECT_EQ(Canvas.Brush.Style, TBrushStyle::bsSolid);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{0, 0}));
}

TEST(Canvas, RectangleExcludesRightAndBottomEdges) {
  TCanvas Canvas(7, 5);
  Canvas.Brush.Color = clRed;
  Canvas.Rectangle(1, 1, 6, 4);
  EXPECT_EQ(Picture(Canvas), (TRows{".......", ".#####.", ".#rrr#.", ".#####.", "......."}));
  Canvas.Brush.Style = TBrushStyle::bsClear;
  Canvas.Pen.Color = clBlue;
  Canvas.Rectangle(4, 0, 2, 3);  // the other way round: the same box
  EXPECT_EQ(Picture(Canvas), (TRows{"..bb...", ".#bb##.", ".#bbr#.", ".#####.", "......."}));
}

TEST(Canvas, WidePenRectangleIsCentredOnTheOuterRing) {
  TCanvas Canvas(8, 8);
  Canvas.Pen.Width = 3;
  Canvas.Pen.Color = clRed;
  Canvas.Rectangle(1, 1, 7, 7);
  EXPECT_EQ(Picture(Canvas), (TRows{"rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrr..rrr", "rrr..rrr", "rrrrrrrr",
                                    "rrrrrrrr", "rrrrrrrr"}));
}

TEST(Canvas, SetPixelPaintsOnePixelAndDropsOutsiders) {
  TCanvas Canvas(3, 2);
  Canvas.SetPixel(2, 1, clBlue);
  for (auto [X, Y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {-2147483647 - 1, 5}}) Canvas.SetPixel(X, Y, clRed);
  EXPECT_EQ(Picture(Canvas), (TRows{"...", "..b"}));
}

TEST(Canvas, LineToStopsShortOfItsEndAndMovesThere) {
  TCanvas Canvas(6, 4);
  Canvas.MoveTo(0, 3);
  Canvas.LineTo(0, 0);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{0, 0}));
  Canvas.LineTo(5, 0);
  Canvas.MoveTo(2, 1);
  Canvas.LineTo(5, 4);
  Canvas.MoveTo(4, 2);
  Canvas.LineTo(4, 2);  // no length, nothing painted
  EXPECT_EQ(Picture(Canvas), (TRows{"#####.", "#.#...", "#..#..", "#...#."}));
}

TEST(Canvas, LineToClipsAtTheEdges) {
  TCanvas Canvas(3, 3);
  Canvas.MoveTo(1, 5);
  Canvas.LineTo(1, -3);
  EXPECT_EQ(Picture(Canvas), (TRows{".#.", ".#.", ".#."}));
}

TEST(Canvas, SmallEllipseIsADisc) {
  TCanvas Canvas(7, 7);
  Canvas.Brush.Color = clBlack;
  Canvas.Ellipse(1, 1, 6, 6);
  EXPECT_EQ(Picture(Canvas), (TRows{".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."}));
}

TEST(Canvas, QueryMarkerHasBlackOutlineAndRedInside) {
  TCanvas Canvas(12, 12);
  Canvas.Brush.Color = clRed;
  Canvas.Ellipse(1, 1, 11, 11);
  EXPECT_EQ(Picture(Canvas), (TRows{"............", "....####....", "..##rrrr##..", "..#rrrrrr#..", ".#rrrrrrrr#.",
                                    ".#rrrrrrrr#.", ".#rrrrrrrr#.", ".#rrrrrrrr#.", "..#rrrrrr#..", "..##rrrr##..",
                                    "....####....", "............"}));
}

// A ring stays inside its box with a 1-pixel pen, touches all four sides, is
// symmetric both ways, and with a 3-pixel pen reaches one pixel beyond the box.
TEST(Canvas, EllipseRespectsItsBoxSymmetryAndPenWidth) {
  struct Box {
    int X1, Y1, X2, Y2;
  };
  for (const Box& B : {Box{10, 10, 110, 110}, Box{20, 30, 71, 52}, Box{5, 5, 8, 30}, Box{40, 40, 42, 42}}) {
    for (int Width : {1, 3}) {
      TCanvas Canvas(130, 130);
      Canvas.Brush.Style = TBrushStyle::bsClear;
      Canvas.Pen.Width = Width;
      Canvas.Ellipse(B.X1, B.Y1, B.X2, B.Y2);
      const TInk Ink = InkOf(Canvas);
      const int Beyond = Width == 3 ? 1 : 0;
      SCOPED_TRACE(testing::Message() << "box " << B.X1 << "," << B.Y1 << "," << B.X2 << "," << B.Y2 << " pen " << Width);
      EXPECT_EQ(Ink.Left, B.X1 - Beyond);
      EXPECT_EQ(Ink.Top, B.Y1 - Beyond);
      EXPECT_EQ(Ink.Right, B.X2 - 1 + Beyond);
      EXPECT_EQ(Ink.Bottom, B.Y2 - 1 + Beyond);
      for (int Y = 0; Y < 130; ++Y)
        for (int X = 0; X < 130; ++X) {
          const int MirrorX = B.X1 + B.X2 - 1 - X, MirrorY = B.Y1 + B.Y2 - 1 - Y;
          if (MirrorX >= 0 && MirrorX < 130) {
            ASSERT_EQ(Canvas.Pixel(X, Y), Canvas.Pixel(MirrorX, Y)) << X << "," << Y;
          }
          if (MirrorY >= 0 && MirrorY < 130) {
            ASSERT_EQ(Canvas.Pixel(X, Y), Canvas.Pixel(X, MirrorY)) << X << "," << Y;
          }
        }
    }
  }
}

TEST(Canvas, WiderPenMakesAThickerRing) {
  auto RingAcrossTheMiddle = [](int Width) {
    TCanvas Canvas(120, 120);
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.Pen.Width = Width;
    Canvas.Ellipse(10, 10, 110, 110);
    int Painted = 0;
    for (int X = 0; X < 60; ++X) Painted += Canvas.Pixel(X, 60) != clWhite;
    return Painted;
  };
  EXPECT_EQ(RingAcrossTheMiddle(1), 1);
  EXPECT_EQ(RingAcrossTheMiddle(3), 3);
}

TEST(Canvas, EmptyBoxDrawsNothingAndClippedFiguresDrawTheirVisiblePart) {
  TCanvas Canvas(10, 10);
  Canvas.Pen.Width = 3;
  Canvas.Ellipse(5, 5, 5, 5);
  Canvas.Ellipse(3, 7, 3, 9);
  Canvas.Rectangle(2, 2, 2, 8);
  EXPECT_EQ(InkOf(Canvas).Count, 0);
  Canvas.Pen.Width = 1;
  Canvas.Brush.Color = clBlack;
  Canvas.Ellipse(-2, -2, 3, 3);  // a disc around the corner pixel
  EXPECT_EQ(Picture(Canvas)[0].substr(0, 4), "###.");
  EXPECT_EQ(Picture(Canvas)[2].substr(0, 4), "##..");
}

// Circles whose boxes span billions of pixels cost what their visible part
// does; the arc through the bitmap is where the geometry puts it.
TEST(Canvas, HugeCircleDrawsOnlyItsVisibleArc) {
  TCanvas Canvas(500, 500);
  Canvas.Brush.Style = TBrushStyle::bsClear;
  constexpr int Radius = 1000000000;
  // Centre far below the bitmap, top of the circle through row 250.
  Canvas.Ellipse(250 - Radius, 250, 250 + Radius, 250 + 2 * Radius - 1000000);
  const TInk Ink = InkOf(Canvas);
  EXPECT_GT(Ink.Count, 0);
  EXPECT_EQ(Canvas.Pixel(250, 250), clBlack);
  EXPECT_EQ(Canvas.Pixel(250, 252), clWhite);
  EXPECT_GE(Ink.Top, 250);
  EXPECT_LE(Ink.Bottom, 251);
  // Wrapped boxes, as radii of 4.3e8 and beyond produce, draw quietly.
  Canvas.Ellipse(2147000000, -2147000000, -2147000000, 2147000000);
}

// On a white bitmap a white brush shows the same as none: so the rows a hollow
// figure skips, because its inside spans the whole bitmap, must hold no ring.
TEST(Canvas, HollowLargeFiguresSkipOnlyRowsWithoutTheirRing) {
  struct Box {
    int X1, Y1, X2, Y2;
  };
  for (const Box& B : {Box{-50, -50, 551, 551}, Box{-300, 100, 800, 1200}, Box{-5000, -9500, 5400, 500},
                       Box{240, -400000, 260, 400000}, Box{-1000000, 499, 1000000, 2000500}}) {
    for (int Width : {1, 3}) {
      TCanvas Clear(500, 500), White(500, 500);
      Clear.Brush.Style = TBrushStyle::bsClear;
      Clear.Pen.Width = White.Pen.Width = Width;
      Clear.Ellipse(B.X1, B.Y1, B.X2, B.Y2);
      White.Ellipse(B.X1, B.Y1, B.X2, B.Y2);
      EXPECT_EQ(Clear.Bitmap(), White.Bitmap()) << B.X1 << "," << B.Y1 << "," << B.X2 << "," << B.Y2 << " pen " << Width;
      EXPECT_GT(InkOf(Clear).Count, 0);
    }
  }
}

}  // namespace
}  // namespace talvenor
