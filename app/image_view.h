#pragma once
// An image control: shows its picture unscaled at its top-left corner, and the
// window's background where it has none.

#include <QImage>
#include <QWidget>

namespace talvenor {

class TImage : public QWidget {
 public:
  using QWidget::QWidget;
  void SetPicture(QImage Picture);
  const QImage& Picture() const { return Shown; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  QImage Shown;
};

}  // namespace talvenor
