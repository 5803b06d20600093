#include "app/image_view.h"

#include <QPainter>

namespace talvenor {

void TImage::SetPicture(QImage Picture) {
  Shown = std::move(Picture);
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (Shown.isNull()) return;
  QPainter Painter(this);
  Painter.drawImage(0, 0, Shown);
}

}  // namespace talvenor
