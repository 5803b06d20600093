#pragma once
// An image control: shows its picture unscaled at its top-left corner, and the
// window's background where it has none. Overlays paint over the picture
// without becoming part of it.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <utility>

class QPainter;

namespace talvenor {

/// Paints over the picture in the picture's pixel coordinates, antialiased;
/// never part of the picture itself (Save Pic writes the bitmap alone).
using TOverlayPainter = std::function<void(QPainter&)>;

class TImage : public QWidget {
 public:
  using QWidget::QWidget;
  void SetPicture(QImage Picture);
  const QImage& Picture() const { return Shown; }
  /// Hands the picture over, to be drawn again and set back: none is shown until then.
  QImage TakePicture() { return std::exchange(Shown, QImage()); }

  /// Sets the overlay of that name, or removes it with an empty painter.
  /// Overlays are painted in the order of their names.
  void SetOverlay(const QString& Name, TOverlayPainter Paint);

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  QImage Shown;
  std::map<QString, TOverlayPainter> Overlays;
};

}  // namespace talvenor
