// The image control: its overlays show over the picture but never enter it.

#include "app/image_view.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "app/canvas_image.h"
#include "app/map_overlay.h"

namespace talvenor {
namespace {

TEST(ImageView, OverlaysPaintOverThePictureButLeaveItAlone) {
  TImage Image;
  Image.resize(20, 20);
  QImage White(20, 20, QImage::Format_RGB32);
  White.fill(Qt::white);
  Image.SetPicture(White);
  auto Shown = [&](int X, int Y) { return Image.grab().toImage().pixel(X, Y) & 0xFFFFFF; };

  Image.SetOverlay(QStringLiteral("b"), [](QPainter& P) { P.fillRect(0, 0, 10, 20, Qt::green); });
  Image.SetOverlay(QStringLiteral("a"), [](QPainter& P) { P.fillRect(0, 0, 20, 10, Qt::red); });
  EXPECT_EQ(Shown(15, 5), 0xFF0000U);   // "a" alone
  EXPECT_EQ(Shown(5, 5), 0x00FF00U);    // "b" is painted after "a"
  EXPECT_EQ(Shown(15, 15), 0xFFFFFFU);  // the picture where no overlay reaches
  EXPECT_EQ(Image.Picture().pixel(5, 5) & 0xFFFFFF, 0xFFFFFFU);

  Image.SetOverlay(QStringLiteral("b"), {});
  EXPECT_EQ(Shown(5, 15), 0xFFFFFFU);
  EXPECT_EQ(Shown(5, 5), 0xFF0000U);
}

// The canvas's $BBGGRR as RGB, into the image handed in only when nothing
// else shows that image's pixels.
TEST(CanvasImage, CopiesThePixelsAndLeavesAnImageSharingTheOldOnesAlone) {
  TCanvas Canvas(3, 2);
  Canvas.SetPixel(0, 0, 0x0000FF);
  Canvas.SetPixel(2, 1, 0x123456);
  const QImage First = CanvasImage(Canvas);
  EXPECT_EQ(First.pixel(0, 0), qRgb(0xFF, 0, 0));
  EXPECT_EQ(First.pixel(2, 1), qRgb(0x56, 0x34, 0x12));
  EXPECT_EQ(First.pixel(1, 0), qRgb(0xFF, 0xFF, 0xFF));

  QImage Shared = First;
  Canvas.SetPixel(0, 0, 0xFF0000);
  const QImage Second = CanvasImage(Canvas, Shared);
  EXPECT_EQ(Second.pixel(0, 0), qRgb(0, 0, 0xFF));
  EXPECT_EQ(First.pixel(0, 0), qRgb(0xFF, 0, 0)) << "the image that shared them keeps its pixels";

  const QImage Resized = CanvasImage(TCanvas(5, 4), QImage(3, 2, QImage::Format_RGB32));
  EXPECT_EQ(Resized.size(), QSize(5, 4));
  EXPECT_EQ(Resized.pixel(4, 3), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(ImageView, MapPointsFollowTheMapsMappingWithoutTruncation) {
  EXPECT_EQ(MapPoint(0, 0), QPointF(0, 500));
  EXPECT_EQ(MapPoint(100, 100), QPointF(500, 0));
  EXPECT_EQ(MapPoint(47.3, 10.25), QPointF(47.3 * 5, 500 - 10.25 * 5));
  EXPECT_EQ(MapLength(10), 50);
}

}  // namespace
}  // namespace talvenor
