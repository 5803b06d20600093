/*
 * Shows the explorer's scene under a transform that can be panned and zoomed, and turns mouse,
 * wheel, key and gesture input into changes of that transform or of the model. A drag of the query
 * or an object edits the model and then calls Edited; a new scene arrives through SetScene, and
 * until then painting combines the current input with the older scene. Fitted records whether a
 * resize should fit the view again, and panning or zooming clears it.
 */
#include "app/explorer_view.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>
#include <cmath>

namespace talvenor {
namespace {

constexpr double FitMargin = 0.04;      // of the data space, on each side
constexpr double GrabPixels = 10;       // how near a press must be to take a mark
constexpr double ZoomStep = 1.25;       // per key press and per wheel notch
constexpr double PanPixels = 40;        // per arrow key
constexpr double MinScale = 0.5, MaxScale = 200000;  // pixels per unit

}  // namespace

TExplorerView::TExplorerView(TExplorerModel& Model, std::function<void()> Edited, QWidget* Parent)
    : QWidget(Parent), Model(Model), Edited(std::move(Edited)) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  grabGesture(Qt::PinchGesture);
  setMinimumSize(200, 200);
  Fit();
}

void TExplorerView::SetScene(std::shared_ptr<const TExplorerScene> Scene) {
  Latest = std::move(Scene);
  update();
}

void TExplorerView::SetLayers(const TLayerSet& Layers) {
  ShownLayers = Layers;
  update();
}

void TExplorerView::Fit() {
  // Adds the margin on both sides, so the span is 1.08 times the data space: a shorter widget side
  // of 540 pixels leaves 500 for the space itself.
  const double Span = DataSpaceSize * (1 + 2 * FitMargin);
  View.Scale = std::min(width(), height()) / Span;
  View.Origin = {width() / 2.0 - DataSpaceSize / 2 * View.Scale, height() / 2.0 + DataSpaceSize / 2 * View.Scale};
  Fitted = true;
  update();
}

void TExplorerView::ZoomAt(double Factor, QPointF Pixel) {
  // The data point under Pixel is read before the scale changes, and the origin is then solved so
  // that it stays under Pixel, even if the scale was clamped. With scale 5 and origin (0, 500),
  // pixel (100, 400) is data (20, 20); a factor of 1.25 gives scale 6.25 and origin (-25, 525).
  const TDataPoint Fixed = View.ToData(Pixel);
  View.Scale = std::clamp(View.Scale * Factor, MinScale, MaxScale);
  View.Origin = {Pixel.x() - Fixed.X * View.Scale, Pixel.y() + Fixed.Y * View.Scale};
  Fitted = false;
  update();
}

void TExplorerView::PaintOn(QPainter& Painter) const {
  // Passes no layer painter, so the scenery is drawn directly on Painter and not taken from the
  // pictures kept for the widget.
  PaintExplorer(Painter, TLayerContext{Latest.get(), Model.Input(), View}, ShownLayers);
}

void TExplorerView::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.fillRect(rect(), palette().window());
  PaintExplorer(Painter, TLayerContext{Latest.get(), Model.Input(), View}, ShownLayers,
                [this](std::size_t Layer, QPainter& On) { return PaintScenery(Layer, On); });
}

bool TExplorerView::PaintScenery(std::size_t Layer, QPainter& Painter) {
  if (!ExplorerLayers[Layer].Scenery) return false;
  TSceneryPicture& Kept = Pictures[Layer];
  const double Ratio = devicePixelRatioF();
  // Compares the size in device pixels, so a move to a screen with another pixel ratio also makes
  // the picture outdated.
  const bool Current = Kept.Scenery == Model.SceneryGeneration() && Kept.Scale == View.Scale &&
                       Kept.Picture.size() == size() * Ratio;
  // While a pan runs the picture moves with it; it is drawn anew once the pan ends.
  if (!Current || (Kept.Origin != View.Origin && Drag != TDrag::Pan)) {
    Kept.Picture = QImage(size() * Ratio, QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter opens on the picture, so that it draws in the widget's
    // logical coordinates.
    Kept.Picture.setDevicePixelRatio(Ratio);
    Kept.Picture.fill(Qt::transparent);
    QPainter On(&Kept.Picture);
    On.setRenderHint(QPainter::Antialiasing);
    ExplorerLayers[Layer].Paint(On, TLayerContext{Latest.get(), Model.Input(), View});
    Kept.Scenery = Model.SceneryGeneration();
    Kept.Scale = View.Scale;
    Kept.Origin = View.Origin;
    ++SceneryDraws;
  }
  // The offset is zero except during a pan: an origin moved from (0, 500) to (30, 490) draws the
  // picture at (30, -10).
  Painter.drawImage(View.Origin - Kept.Origin, Kept.Picture);
  return true;
}

void TExplorerView::resizeEvent(QResizeEvent*) {
  if (Fitted) Fit();
}

bool TExplorerView::event(QEvent* Event) {
  if (Event->type() == QEvent::Gesture) {
    auto* Gestures = static_cast<QGestureEvent*>(Event);
    if (auto* Pinch = static_cast<QPinchGesture*>(Gestures->gesture(Qt::PinchGesture))) {
      if (Pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
        ZoomAt(Pinch->scaleFactor(), mapFromGlobal(Pinch->centerPoint().toPoint()));
      Gestures->accept(Pinch);
    }
    return true;
  }
  if (Event->type() == QEvent::NativeGesture) {
    auto* Native = static_cast<QNativeGestureEvent*>(Event);
    if (Native->gestureType() == Qt::ZoomNativeGesture) {
      ZoomAt(1 + Native->value(), Native->position());
      return true;
    }
  }
  return QWidget::event(Event);
}

void TExplorerView::mousePressEvent(QMouseEvent* Event) {
  LastPixel = Event->position();
  if (Event->button() != Qt::LeftButton) {
    Drag = TDrag::Pan;
    return;
  }
  const TDataPoint At = View.ToData(Event->position());
  // Converts the reach to data units, so it stays 10 pixels on screen: at scale 5 it is 2 units.
  const double Reach = GrabPixels / View.Scale;
  // A Shift press that finds no object falls through to the test for the query point.
  if (Event->modifiers() & Qt::ShiftModifier) {
    if (const std::optional<int> Object = Model.ObjectNear(At, Reach)) {
      Drag = TDrag::Object;
      DraggedObject = *Object;
      return;
    }
  }
  const TDataPoint Query = Model.Input().Query;
  Drag = std::hypot(At.X - Query.X, At.Y - Query.Y) <= Reach ? TDrag::Query : TDrag::Pan;
}

void TExplorerView::mouseMoveEvent(QMouseEvent* Event) {
  const QPointF Pixel = Event->position();
  switch (Drag) {
    case TDrag::None:
      return;
    case TDrag::Pan:
      // A pan changes only the view, so Edited is not called.
      View.Origin += Pixel - LastPixel;
      Fitted = false;
      break;
    case TDrag::Query:
      Model.SetQuery(View.ToData(Pixel));
      Edited();
      break;
    case TDrag::Object:
      Model.MoveObject(DraggedObject, View.ToData(Pixel));
      Edited();
      break;
  }
  LastPixel = Pixel;
  update();
}

void TExplorerView::mouseReleaseEvent(QMouseEvent* Event) {
  // Treats the release as a last move, so the drag ends exactly there. This must come before Drag
  // is reset, as a move without a drag does nothing.
  mouseMoveEvent(Event);
  Drag = TDrag::None;
  update();  // a pan's scenery is drawn anew where it ended
}

void TExplorerView::wheelEvent(QWheelEvent* Event) {
  // One notch is 120, and fractions count too: an angle of -240 is -2 notches and zooms by 0.64.
  const double Notches = Event->angleDelta().y() / 120.0;
  if (Notches != 0) ZoomAt(std::pow(ZoomStep, Notches), Event->position());
  Event->accept();
}

void TExplorerView::keyPressEvent(QKeyEvent* Event) {
  const QPointF Centre(width() / 2.0, height() / 2.0);
  switch (Event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomAt(ZoomStep, Centre);
      return;
    case Qt::Key_Minus:
      ZoomAt(1 / ZoomStep, Centre);
      return;
    case Qt::Key_0:
    case Qt::Key_F:
      Fit();
      return;
    // The origin moves against the arrow, so the view appears to travel with it.
    case Qt::Key_Left: View.Origin += QPointF(PanPixels, 0); break;
    case Qt::Key_Right: View.Origin -= QPointF(PanPixels, 0); break;
    case Qt::Key_Up: View.Origin += QPointF(0, PanPixels); break;
    case Qt::Key_Down: View.Origin -= QPointF(0, PanPixels); break;
    default:
      QWidget::keyPressEvent(Event);
      return;
  }
  // Only the arrow keys get here; the other cases have returned.
  Fitted = false;
  update();
}

}  // namespace talvenor
