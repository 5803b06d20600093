/*
 * Builds and drives a window over one trial's scene, and saves what it shows. Controls and drags
 * in the view change SceneModel; Recompute then hands the model's input and generation to Worker,
 * which later calls ShowScene with a finished scene. The view holds the shown scene, and the
 * figures text and the save methods take it from there, so they match the screen even while a
 * newer scene is being computed. OpenExplorer replaces a window opened earlier from the same
 * owner, and computes a small trial first if it was given none.
 */
#include "app/explorer_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <fstream>

#include "app/explorer_view.h"
#include "motion/track_report.h"
#include "region/region_report.h"
#include "scene/points_file.h"
#include "trial/number_text.h"
#include "procedure/trial_procedure.h"

namespace talvenor {
namespace {

// The slider holds whole positions from 0 to this, so a radius set by it moves in steps, not
// continuously.
constexpr int RadiusSteps = 1000;
// Serves as the window's title and as the object name by which OpenExplorer finds an earlier
// window, so the two change together.
const QString ExplorerName = QStringLiteral("Explorer");
// A trial to explore when the main window has run none.
const char* const NewTrialSeed = "1";
const char* const NewTrialObjects = "100";

QString Figure(double Value) { return QString::fromStdString(FormatFloat00(Value)); }

// Takes a scene without a nearest cell, which is also where a refusal is shown in place of the
// figures. The refusal is filled in last, so a percent sign in its text cannot be taken for a
// place marker.
QString RangeFiguresText(const TExplorerScene& Scene) {
  if (!Scene.Refusal.empty())
    return QStringLiteral("Answer: %1 objects\nNo exact region: %2").arg(Scene.Answer.size()).arg(QString::fromStdString(Scene.Refusal));
  const TSafeRegion& Region = Scene.Region;
  return QStringLiteral("Answer: %1 objects\nArea: %2\nStar area: %3\nHoles: %4\nGuards: %5\nClearance: %6")
      .arg(Scene.Answer.size())
      .arg(Figure(Region.Area), Figure(Scene.StarArea))
      .arg(Region.Holes)
      .arg(Region.Guards.size())
      .arg(Figure(Region.Clearance));
}

// Binary mode writes the line ends as they stand in Text. A file that failed to open leaves the
// stream in a failed state, so the one test after the flush covers opening, writing and flushing.
bool WriteText(const QString& FileName, const std::string& Text) {
  std::ofstream Out(FileName.toStdString(), std::ios::binary);
  Out << Text;
  return static_cast<bool>(Out.flush());
}

}  // namespace

// SceneModel comes before Worker in the class, so Worker is destroyed first and its destructor
// waits for the running computation while the model still exists. The controls must be built
// before the first Recompute, because ShowScene uses the view and the figures label.
TExplorer::TExplorer(const TTrialState& Trial, TRandomSource TrackRandom, TSceneCompute Compute, QWidget* Parent)
    : QWidget(Parent, Qt::Window),
      SceneModel(Trial, TrackRandom),
      Worker([this](std::shared_ptr<const TExplorerScene> Scene, std::uint64_t Done) { ShowScene(std::move(Scene), Done); },
             std::move(Compute)) {
  setObjectName(ExplorerName);
  setWindowTitle(ExplorerName);
  CreateControls();
  Recompute();
}

TExplorer::~TExplorer() = default;

void TExplorer::CreateControls() {
  // The view changes SceneModel by itself when something is dragged and then calls Recompute
  // through this callback.
  ViewWidget = new TExplorerView(SceneModel, [this] { Recompute(); }, this);

  auto* LayersBox = new QGroupBox(QStringLiteral("Layers"));
  auto* LayersColumn = new QVBoxLayout(LayersBox);
  for (std::size_t I = 0; I < ExplorerLayers.size(); ++I) {
    LayerBoxes[I] = new QCheckBox(QString::fromLatin1(ExplorerLayers[I].Name));
    // The start state is set before the signal is connected, so building the boxes doesn't run
    // LayersChanged while later entries of LayerBoxes are still null.
    LayerBoxes[I]->setChecked(ViewWidget->Layers()[I]);
    connect(LayerBoxes[I], &QCheckBox::toggled, this, [this] { LayersChanged(); });
    LayersColumn->addWidget(LayerBoxes[I]);
  }

  Radius = new QSlider(Qt::Horizontal);
  Radius->setRange(0, RadiusSteps);
  // Set before the connection below, so the model keeps the radius it came with instead of one
  // rounded to a slider position.
  Radius->setValue(SliderAtRadius(SceneModel.Input().Radius, RadiusSteps));
  RadiusLabel = new QLabel;
  connect(Radius, &QSlider::valueChanged, this, [this](int Position) {
    SceneModel.SetRadius(RadiusAtSlider(Position, RadiusSteps));
    ShowRadius();
    Recompute();
  });
  const auto [FewestNearest, MostNearest] = SceneModel.NearestCountRange();
  NearestCount = new QSpinBox;
  NearestCount->setRange(FewestNearest, MostNearest);
  // A count of 0 in the model means a range query. It isn't a choice in this box, which then
  // starts at the fewest allowed.
  NearestCount->setValue(SceneModel.Input().NearestCount > 0 ? SceneModel.Input().NearestCount : FewestNearest);
  NearestCount->setToolTip(QStringLiteral("How many nearest objects the kNN query asks for"));
  QueryKind = new QComboBox;
  QueryKind->addItems({QStringLiteral("Range (radius)"), QStringLiteral("k nearest (K)")});
  QueryKind->setCurrentIndex(SceneModel.Input().NearestCount > 0 ? 1 : 0);
  connect(QueryKind, &QComboBox::currentIndexChanged, this, [this] { QueryChanged(); });
  connect(NearestCount, &QSpinBox::valueChanged, this, [this] { QueryChanged(); });
  auto* Query = new QFormLayout;
  Query->addRow(QStringLiteral("Query"), QueryKind);
  Query->addRow(QStringLiteral("Radius"), Radius);
  Query->addRow(QString(), RadiusLabel);
  Query->addRow(QStringLiteral("K"), NearestCount);

  Figures = new QLabel;
  Figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Figures->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  Figures->setMinimumWidth(220);
  Figures->setWordWrap(true);  // a refusal's reason is a sentence

  auto* Fit = new QPushButton(QStringLiteral("Fit"));
  connect(Fit, &QPushButton::clicked, ViewWidget, &TExplorerView::Fit);
  auto* Svg = new QPushButton(QStringLiteral("Save SVG..."));
  connect(Svg, &QPushButton::clicked, this, [this] { AskAndSave(QStringLiteral("SVG (*.svg)"), &TExplorer::SaveSvg); });
  auto* Png = new QPushButton(QStringLiteral("Save PNG..."));
  connect(Png, &QPushButton::clicked, this, [this] { AskAndSave(QStringLiteral("PNG (*.png)"), &TExplorer::SavePng); });
  auto* Scene = new QPushButton(QStringLiteral("Save Scene..."));
  connect(Scene, &QPushButton::clicked, this,
          [this] { AskAndSave(QStringLiteral("Points (*.txt *.tsv)"), &TExplorer::SaveScene); });
  auto* Line = new QPushButton(QStringLiteral("Save Figures..."));
  connect(Line, &QPushButton::clicked, this, [this] {
    // A refused scene has no figures to write, so its reason is shown before a file name is asked
    // for.
    if (const TExplorerScene* Shown = ViewWidget->Scene(); Shown && !Shown->Refusal.empty()) {
      QMessageBox::warning(this, windowTitle(), QString::fromStdString(Shown->Refusal));
      return;
    }
    AskAndSave(QStringLiteral("Region file (*.tsv *.txt)"), &TExplorer::SaveFigures);
  });

  auto* Side = new QVBoxLayout;
  Side->addWidget(LayersBox);
  Side->addLayout(Query);
  Side->addWidget(Figures, 1);
  for (QPushButton* Button : {Fit, Svg, Png, Scene, Line}) Side->addWidget(Button);
  auto* Whole = new QHBoxLayout(this);
  Whole->addWidget(ViewWidget, 1);
  Whole->addLayout(Side);
  ShowRadius();
  ShowQueryControls();
}

void TExplorer::QueryChanged() {
  // Item 1 of the list is the nearest query. With 5 in the box, choosing it sets 5 in the model,
  // and choosing item 0 sets 0, the range query. The box keeps its 5, so switching back restores
  // it.
  SceneModel.SetNearestCount(QueryKind->currentIndex() == 1 ? NearestCount->value() : 0);
  ShowQueryControls();
  Recompute();
}

// Only the chosen query's control and layers are offered.
void TExplorer::ShowQueryControls() {
  const bool Nearest = SceneModel.Input().NearestCount > 0;
  Radius->setEnabled(!Nearest);
  NearestCount->setEnabled(Nearest);
  // Hiding a box doesn't uncheck it: LayersChanged still reads its state, and the choice is back
  // when its query is chosen again.
  for (std::size_t I = 0; I < ExplorerLayers.size(); ++I)
    LayerBoxes[I]->setVisible(LayerApplies(ExplorerLayers[I].Query, SceneModel.Input()));
  ViewWidget->update();
}

// Can be called on every slider step: the worker keeps just the newest waiting request and drops
// results of older generations.
void TExplorer::Recompute() { Worker.Request(SceneModel.Input(), SceneModel.Generation()); }

// Runs on the GUI thread, through the worker's queued call. The view must take the scene before
// FiguresText is called, since that reads the scene from the view.
void TExplorer::ShowScene(std::shared_ptr<const TExplorerScene> Scene, std::uint64_t SceneGeneration) {
  Generation = SceneGeneration;
  ViewWidget->SetScene(std::move(Scene));
  Figures->setText(FiguresText());
}

QString TExplorer::FiguresText() const {
  const TExplorerScene* Scene = ViewWidget->Scene();
  if (!Scene) return QStringLiteral("Computing...");
  QString Text;
  // A cell is there for an answered nearest query. A range query, or a scene with a refusal and no
  // cell, goes to RangeFiguresText.
  if (const std::optional<TNearestCell>& Cell = Scene->Cell)
    Text = QStringLiteral("Answer: %1 nearest objects\nCell area: %2\nPerimeter: %3\nStar area: %4\n"
                          "Influential objects: %5\nClearance: %6")
               .arg(Scene->Answer.size())
               .arg(Figure(Cell->Area), Figure(Cell->Perimeter), Figure(Scene->StarArea))
               .arg(Cell->Guards.size())
               .arg(Figure(Cell->Clearance));
  else
    Text = RangeFiguresText(*Scene);
  if (Scene->Track) Text += QStringLiteral("\n") + QString::fromStdString(TrackContactsText(*Scene->Track));
  return Text;
}

// Goes through the check box, so a real change runs LayersChanged as a click would, and setting
// the present state does nothing. An index past the last layer throws std::out_of_range.
void TExplorer::SetLayerShown(std::size_t Layer, bool Shown) { LayerBoxes.at(Layer)->setChecked(Shown); }

// Gives the view its layers at once, then brings the model's computed parts in line with them.
// Needs is a pointer to a bool of the input; a layer where it is null needs no part computed and
// is just redrawn. However many parts change, one Recompute follows.
void TExplorer::LayersChanged() {
  TLayerSet Layers;
  for (std::size_t I = 0; I < ExplorerLayers.size(); ++I) Layers[I] = LayerBoxes[I]->isChecked();
  ViewWidget->SetLayers(Layers);
  bool PartsChanged = false;
  for (std::size_t I = 0; I < ExplorerLayers.size(); ++I) {
    const TScenePart Part = ExplorerLayers[I].Needs;
    if (!Part || SceneModel.Input().*Part == Layers[I]) continue;
    SceneModel.SetPart(Part, Layers[I]);
    PartsChanged = true;
  }
  if (PartsChanged) Recompute();
}

void TExplorer::ShowRadius() {
  // Four significant digits, not four decimals: 12.3456 shows as 12.35.
  RadiusLabel->setText(QString::number(SceneModel.Input().Radius, 'g', 4));
}

// Save is one of the save methods, called on this window with the chosen name. An empty name means
// the dialog was cancelled and isn't reported.
void TExplorer::AskAndSave(const QString& Filter, bool (TExplorer::*Save)(const QString&) const) {
  const QString FileName = QFileDialog::getSaveFileName(this, windowTitle(), QString(), Filter);
  if (FileName.isEmpty()) return;
  if (!(this->*Save)(FileName))
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Cannot write \"%1\".").arg(FileName));
}

bool TExplorer::SaveSvg(const QString& FileName) const {
  QSvgGenerator Svg;
  Svg.setFileName(FileName);
  Svg.setSize(ViewWidget->size());
  // The view box equals the size, so one unit of the drawing is one pixel of the view and PaintOn
  // needs no scaling.
  Svg.setViewBox(QRect(QPoint(0, 0), ViewWidget->size()));
  Svg.setTitle(ExplorerName);
  QPainter Painter;
  // Fails when the file cannot be opened for writing; AskAndSave then tells the user.
  if (!Painter.begin(&Svg)) return false;
  ViewWidget->PaintOn(Painter);
  return Painter.end();
}

// The view's own pixels, its kept pictures of the circles included.
bool TExplorer::SavePng(const QString& FileName) const { return ViewWidget->grab().save(FileName, "PNG"); }

bool TExplorer::SaveScene(const QString& FileName) const {
  const TExplorerScene* Scene = ViewWidget->Scene();
  // Before the first scene has arrived this returns false and creates no file.
  return Scene && WriteText(FileName, SceneText(*Scene->State));
}

bool TExplorer::SaveFigures(const QString& FileName) const {
  const TExplorerScene* Scene = ViewWidget->Scene();
  return Scene && WriteText(FileName, TRegionOutput().Header() + '\n' + ExplorerRegionLine(*Scene));
}

TExplorer* OpenExplorer(QWidget* Owner, std::shared_ptr<const TTrialState> LastTrial, TRandomSource TrackRandom) {
  // Looks among the owner's direct children by object name. The old window is deleted later, from
  // the event loop, so its name is cleared now; otherwise another call before that could find the
  // dying window instead of the new one.
  if (QWidget* Before = Owner->findChild<QWidget*>(ExplorerName, Qt::FindDirectChildrenOnly)) {
    Before->close();
    Before->deleteLater();
    Before->setObjectName(QString());
  }
  if (!LastTrial) {
    TTrialInputs Inputs;
    Inputs.SeedText = NewTrialSeed;
    Inputs.ObjectsText = NewTrialObjects;
    auto Trial = std::make_shared<TTrialState>();
    TTrialStage Stage = TTrialStage::Started;
    // Runs before TrackRandom is handed to the window, which expects the random source as the
    // trial left it. TrackRandom is this function's own copy, so the caller's source is not
    // advanced.
    ComputeTrial(Inputs, TrackRandom, *Trial, Stage);
    LastTrial = std::move(Trial);
  }
  auto* Explorer = new TExplorer(*LastTrial, TrackRandom, ComputeExplorerScene, Owner);
  Explorer->setAttribute(Qt::WA_DeleteOnClose);
  Explorer->resize(960, 680);
  Explorer->show();
  Explorer->raise();
  Explorer->activateWindow();
  return Explorer;
}

}  // namespace talvenor
