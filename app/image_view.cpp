/*
 * Keeps a picture and named painters, and redraws both on each paint event, picture first; setters
 * only schedule that repaint.
 */
#include "app/image_view.h"

#include <QPainter>

namespace talvenor {

void TImage::SetPicture(QImage Picture) {
  Shown = std::move(Picture);
  update();
}

void TImage::SetOverlay(const QString& Name, TOverlayPainter Paint) {
  if (Paint) {
    Overlays[Name] = std::move(Paint);
  } else if (Overlays.erase(Name) == 0) {
    return;  // no overlay of that name went: nothing to paint again
  }
  update();
}

// Without a picture the overlays stay unpainted too.
void TImage::paintEvent(QPaintEvent*) {
  if (Shown.isNull()) return;
  QPainter Painter(this);
  Painter.drawImage(0, 0, Shown);
  Painter.setRenderHint(QPainter::Antialiasing);
  for (const auto& [Name, Paint] : Overlays) {
    // Keeps one overlay's pen and brush from reaching the next.
    Painter.save();
    Paint(Painter);
    Painter.restore();
  }
}

}  // namespace talvenor
