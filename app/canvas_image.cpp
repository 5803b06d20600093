/*
 * Copies the core's canvas into a Qt image pixel by pixel, reordering the colour bytes on the way.
 */
#include "app/canvas_image.h"

#include <utility>

namespace talvenor {

QImage CanvasImage(const TCanvas& Canvas, QImage Into) {
  QImage Image = std::move(Into);
  if (Image.width() != Canvas.Width() || Image.height() != Canvas.Height() || Image.format() != QImage::Format_RGB32)
    Image = QImage(Canvas.Width(), Canvas.Height(), QImage::Format_RGB32);
  // scanLine copies the pixels first if another image shares them.
  const TColor* Source = Canvas.Bitmap().data();
  // Source runs on across row ends, so the bitmap must hold its rows top first and without
  // padding.
  for (int Y = 0; Y < Canvas.Height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    for (int X = 0; X < Canvas.Width(); ++X, ++Source) {
      const TColor Color = *Source;
      // Red is the low byte: 0x00FF8040 becomes red 0x40, green 0x80, blue 0xFF.
      Line[X] = qRgb(static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF), static_cast<int>(Color >> 16));
    }
  }
  return Image;
}

}  // namespace talvenor
