// The image control: its overlays show over the picture but never enter it.

#include "app/image_view.h"

#include <gtest/gtest.h>

#include <QPainter>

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

TEST(ImageView, MapPointsFollowTheMapsMappingWithoutTruncation) {
  EXPECT_EQ(MapPoint(0, 0), QPointF(0, 500));
  EXPECT_EQ(MapPoint(100, 100), QPointF(500, 0));
  EXPECT_EQ(MapPoint(47.3, 10.25), QPointF(47.3 * 5, 500 - 10.25 * 5));
  EXPECT_EQ(MapLength(10), 50);
}

}  // namespace
}  // namespace talvenor
