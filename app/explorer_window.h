#pragma once
// The Explorer: a window of its own over one trial's scene, in which the user
// drags the query point (and objects, with Shift), changes the radius and
// watches the layers and figures follow. The scene is computed off the GUI
// thread; the view shows the newest one that finished.

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "app/explorer_layers.h"
#include "app/explorer_worker.h"
#include "explorer/explorer_model.h"
#include "trial/random_source.h"

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace talvenor {

class TExplorerView;

class TExplorer : public QWidget {
 public:
  /// Over a finished trial and the random source as the trial left it (the
  /// track's path is drawn from it). Compute is the scene's computation.
  TExplorer(const TTrialState& Trial, TRandomSource TrackRandom, TSceneCompute Compute = ComputeExplorerScene,
            QWidget* Parent = nullptr);
  ~TExplorer() override;

  TExplorerView& View() const { return *ViewWidget; }
  const TExplorerModel& Model() const { return SceneModel; }
  /// The generation of the scene the view shows; 0 before the first.
  std::uint64_t ShownGeneration() const { return Generation; }
  QString FiguresText() const;
  QSlider& RadiusSlider() const { return *Radius; }
  void SetLayerShown(std::size_t Layer, bool Shown);

  /// The view's drawing as an SVG and as a PNG of the view's size, painted
  /// by the same layers.
  bool SaveSvg(const QString& FileName) const;
  bool SavePng(const QString& FileName) const;
  /// The shown scene as a points file with its query line.
  bool SaveScene(const QString& FileName) const;
  /// The shown scene's figures as a region file: its header and one line.
  bool SaveFigures(const QString& FileName) const;

 private:
  void CreateControls();
  void Recompute();
  void ShowScene(std::shared_ptr<const TExplorerScene> Scene, std::uint64_t SceneGeneration);
  void LayersChanged();
  void ShowRadius();
  void AskAndSave(const QString& Filter, bool (TExplorer::*Save)(const QString&) const);

  TExplorerModel SceneModel;
  TExplorerWorker Worker;
  std::uint64_t Generation = 0;
  TExplorerView* ViewWidget = nullptr;
  std::array<QCheckBox*, std::tuple_size_v<decltype(ExplorerLayers)>> LayerBoxes{};
  QSlider* Radius = nullptr;
  QLabel* RadiusLabel = nullptr;
  QSpinBox* NearestCount = nullptr;
  QLabel* Figures = nullptr;
};

/// Opens the Explorer over the last trial of the main window, or a new seeded
/// trial when there is none; it replaces one opened before from Owner.
TExplorer* OpenExplorer(QWidget* Owner, std::shared_ptr<const TTrialState> LastTrial, TRandomSource TrackRandom);

}  // namespace talvenor
