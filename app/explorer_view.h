#pragma once
// The explorer's view of the data space: zooms (wheel, pinch, +, -, fit) and
// pans (drag on empty space, arrow keys), and drags the query point, or an
// object with Shift, through the model. Layers are painted in screen pixels,
// so marks and labels keep their size at any zoom.

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/explorer_layers.h"
#include "explorer/explorer_model.h"

namespace talvenor {

class TExplorerView : public QWidget {
 public:
  /// Edited is called after every change the view makes to Model.
  TExplorerView(TExplorerModel& Model, std::function<void()> Edited, QWidget* Parent = nullptr);

  void SetScene(std::shared_ptr<const TExplorerScene> Scene);
  const TExplorerScene* Scene() const { return Latest.get(); }
  void SetLayers(const TLayerSet& Layers);
  const TLayerSet& Layers() const { return ShownLayers; }
  const TViewTransform& Transform() const { return View; }

  /// The whole data space in the view, centred.
  void Fit();
  /// Zooms by Factor keeping the data point under Pixel where it is.
  void ZoomAt(double Factor, QPointF Pixel);

  /// The drawing as the view shows it, on any painter (a picture, an SVG).
  void PaintOn(QPainter& Painter) const;
  /// How often the view has drawn its scenery layers anew, not from its pictures.
  int SceneryDrawn() const { return SceneryDraws; }

  QSize sizeHint() const override { return {620, 620}; }

 protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  enum class TDrag { None, Query, Object, Pan };

  // A scenery layer as a picture, and what it was drawn for.
  struct TSceneryPicture {
    QImage Picture;
    std::uint64_t Scenery = 0;
    double Scale = 0;
    QPointF Origin;
  };
  /// Draws a scenery layer from its picture, drawing that anew when the
  /// objects, the radius, the zoom or the size changed, or a pan has ended.
  bool PaintScenery(std::size_t Layer, QPainter& Painter);

  TExplorerModel& Model;
  std::function<void()> Edited;
  std::shared_ptr<const TExplorerScene> Latest;
  TLayerSet ShownLayers = LayersAtStart();
  TViewTransform View;
  bool Fitted = false;  // until the user zooms or pans, a resize fits again
  TDrag Drag = TDrag::None;
  int DraggedObject = -1;
  QPointF LastPixel;
  std::array<TSceneryPicture, std::tuple_size_v<decltype(ExplorerLayers)>> Pictures;
  int SceneryDraws = 0;
};

}  // namespace talvenor
