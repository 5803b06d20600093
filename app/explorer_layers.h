#pragma once
// The explorer's layers: each a name, whether it shows at first, and how it
// paints. They are painted in the order of the table, so a new layer is one
// entry in it.

#include <QPointF>
#include <array>
#include <bitset>
#include <functional>

#include "explorer/explorer_scene.h"

class QPainter;

namespace talvenor {

/// Data coordinates (y up) to screen pixels (y down) at a scale and an offset.
struct TViewTransform {
  double Scale = 5;        ///< pixels per data unit
  QPointF Origin{0, 500};  ///< the pixel of data (0, 0)

  QPointF ToScreen(double X, double Y) const { return {Origin.x() + X * Scale, Origin.y() - Y * Scale}; }
  QPointF ToScreen(const TDataPoint& P) const { return ToScreen(P.X, P.Y); }
  TDataPoint ToData(QPointF Pixel) const {
    return {(Pixel.x() - Origin.x()) / Scale, (Origin.y() - Pixel.y()) / Scale};
  }
};

/// What a layer paints from: the latest scene (none before the first is
/// computed) and the model's input, which leads the scene while a drag runs.
struct TLayerContext {
  const TExplorerScene* Scene = nullptr;
  const TExplorerInput& Input;
  TViewTransform View;
};

struct TExplorerLayer {
  const char* Name;
  bool ShownAtStart;
  TScenePart Needs;  ///< a costly part of the scene the layer shows, computed only while it does; or none
  /// Drawn from the objects and the radius alone: a view may keep it as a
  /// picture while the query point moves (thousands of circles take long to draw).
  bool Scenery;
  void (*Paint)(QPainter& Painter, const TLayerContext& Context);
};

/// Bottom to top.
extern const std::array<TExplorerLayer, 8> ExplorerLayers;
using TLayerSet = std::bitset<std::tuple_size_v<decltype(ExplorerLayers)>>;

/// The layers shown when the explorer opens.
TLayerSet LayersAtStart();

/// Paints one layer in a painter's stead; false leaves it to the layer's own Paint.
using TLayerPainter = std::function<bool(std::size_t Layer, QPainter& Painter)>;

/// Paints the white data space, its frame and the shown layers, each through
/// PaintLayer where it takes the layer.
void PaintExplorer(QPainter& Painter, const TLayerContext& Context, const TLayerSet& Shown,
                   const TLayerPainter& PaintLayer = {});

}  // namespace talvenor
