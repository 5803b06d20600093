// The Explorer window on the offscreen platform: a scripted drag of the query
// point and of an object, zoom, the exported files, and a drag while a scene
// is still being computed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <fstream>
#include <semaphore>
#include <sstream>

#include "app/explorer_view.h"
#include "app/explorer_window.h"
#include "region/region_report.h"
#include "scene/points_file.h"
#include "tests/app/explorer_fixture.h"
#include "tests/scenarios/scenarios.h"
#include "trial/number_text.h"

namespace talvenor {
namespace {

std::string ReadText(const QString& FileName) {
  std::ifstream In(FileName.toStdString(), std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// The dark pixels of an object's mark in a square of Half pixels around Centre.
int MarkPixels(const QImage& Picture, QPoint Centre, int Half) {
  int Dark = 0;
  for (int Y = Centre.y() - Half; Y <= Centre.y() + Half; ++Y)
    for (int X = Centre.x() - Half; X <= Centre.x() + Half; ++X)
      if (qGray(Picture.pixel(X, Y)) < 128) ++Dark;
  return Dark;
}

// A trial of a few objects placed by hand.
TTrialState PlacedTrial(std::initializer_list<TDataPoint> Objects, TDataPoint Query, double Radius) {
  TTrialState Trial;
  Trial.ObjectCount = static_cast<std::int32_t>(Objects.size());
  std::copy(Objects.begin(), Objects.end(), Trial.Objects.begin());
  Trial.QueryX = Query.X;
  Trial.QueryY = Query.Y;
  Trial.Radius = Radius;
  return Trial;
}

TEST(Explorer, ADraggedQueryPointShowsTheRegionOfItsNewPosition) {
  const TSeededTrial Trial = SeededTrial(3, 300, 8);
  TExplorer Explorer(*Trial.State, Trial.Random);
  ShowAndSettle(Explorer);
  Explorer.View().repaint();
  const int SceneryDrawn = Explorer.View().SceneryDrawn();
  const QPoint To = DragQuery(Explorer, QPoint(60, -45));
  Explorer.View().repaint();
  EXPECT_EQ(Explorer.View().SceneryDrawn(), SceneryDrawn);  // the objects' circles are kept while the query moves

  const TDataPoint Dropped = Explorer.View().Transform().ToData(To);
  EXPECT_DOUBLE_EQ(Explorer.Model().Input().Query.X, Dropped.X);
  EXPECT_DOUBLE_EQ(Explorer.Model().Input().Query.Y, Dropped.Y);
  const TTrialState Expected = SweptTrialAt(*Trial.State, Dropped);
  const TSafeRegion Region = ComputeSafeRegion(Expected);
  ASSERT_TRUE(Explorer.View().Scene());
  EXPECT_EQ(ExplorerRegionLine(*Explorer.View().Scene()), RegionLine(1, Expected, Region));
  EXPECT_TRUE(Explorer.FiguresText().contains(QStringLiteral("Area: ") + QString::fromStdString(FormatFloat00(Region.Area))));
}

TEST(Explorer, AShiftDragMovesTheObjectUnderThePointer) {
  const TTrialState Trial = PlacedTrial({{30, 30}, {60, 60}}, {50, 50}, 15);
  TExplorer Explorer(Trial, {});
  ShowAndSettle(Explorer);
  TExplorerView& View = Explorer.View();
  View.repaint();
  const int SceneryDrawn = View.SceneryDrawn();
  const QPoint From = View.Transform().ToScreen(Trial.Objects[1]).toPoint();
  const QPoint To = From + QPoint(30, 20);
  QTest::mousePress(&View, Qt::LeftButton, Qt::ShiftModifier, From);
  QTest::mouseMove(&View, To);
  QTest::mouseRelease(&View, Qt::LeftButton, Qt::ShiftModifier, To);
  QTRY_COMPARE(Explorer.ShownGeneration(), Explorer.Model().Generation());
  const TDataPoint Moved = View.Transform().ToData(To);
  EXPECT_DOUBLE_EQ(Explorer.Model().Input().Objects[1].X, Moved.X);
  EXPECT_DOUBLE_EQ(Explorer.Model().Input().Objects[1].Y, Moved.Y);
  EXPECT_EQ(Explorer.Model().Input().Query.X, 50);  // the query stays
  // The moved object is out of the radius now; the other never was in it.
  EXPECT_TRUE(View.Scene()->Answer.empty());
  View.repaint();
  EXPECT_GT(View.SceneryDrawn(), SceneryDrawn);  // the circles are drawn anew where the object went
}

TEST(Explorer, ZoomKeepsTheMarksSize) {
  const TTrialState Trial = PlacedTrial({{30, 30}}, {70, 70}, 5);
  TExplorer Explorer(Trial, {});
  ShowAndSettle(Explorer);
  TExplorerView& View = Explorer.View();
  auto MarkAt = [&] {
    return MarkPixels(View.grab().toImage(), View.Transform().ToScreen(Trial.Objects[0]).toPoint(), 4);
  };
  const double FitScale = View.Transform().Scale;
  const int Fitted = MarkAt();
  EXPECT_GT(Fitted, 9);
  View.ZoomAt(16, View.Transform().ToScreen(Trial.Objects[0]));
  EXPECT_DOUBLE_EQ(View.Transform().Scale, 16 * FitScale);
  EXPECT_NEAR(MarkAt(), Fitted, 4);  // the same disc; only its antialiased rim may differ
  QTest::keyClick(&View, Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(View.Transform().Scale, 16 * FitScale / 1.25);
  // A wheel notch zooms in a step, keeping the data under the pointer where it is.
  const QPointF Pointer(100, 80);
  const TDataPoint Under = View.Transform().ToData(Pointer);
  QWheelEvent Wheel(Pointer, View.mapToGlobal(Pointer), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&View, &Wheel);
  EXPECT_DOUBLE_EQ(View.Transform().Scale, 16 * FitScale);
  EXPECT_NEAR(View.Transform().ToScreen(Under).x(), Pointer.x(), 1e-9);
  EXPECT_NEAR(View.Transform().ToScreen(Under).y(), Pointer.y(), 1e-9);
  QTest::keyClick(&View, Qt::Key_0);
  EXPECT_DOUBLE_EQ(View.Transform().Scale, FitScale);
}

TEST(Explorer, ExportsTheShownSceneItsFiguresAndItsDrawing) {
  const TSeededTrial Trial = SeededTrial(29, 500, 6);
  TExplorer Explorer(*Trial.State, Trial.Random);
  ShowAndSettle(Explorer);
  DragQuery(Explorer, QPoint(-35, 25));
  QTemporaryDir Folder;
  const QString Scene = Folder.filePath(QStringLiteral("scene.tsv"));
  const QString Figures = Folder.filePath(QStringLiteral("region.tsv"));
  const QString Png = Folder.filePath(QStringLiteral("view.png"));
  const QString Svg = Folder.filePath(QStringLiteral("view.svg"));
  ASSERT_TRUE(Explorer.SaveScene(Scene) && Explorer.SaveFigures(Figures) && Explorer.SavePng(Png) && Explorer.SaveSvg(Svg));

  // The scene file read back as the CLI reads points files, its query from its query line.
  const std::string SceneText = ReadText(Scene);
  TDataPoint Query;
  ASSERT_EQ(std::sscanf(SceneText.c_str(), "# query\t%lf\t%lf", &Query.X, &Query.Y), 2);
  const TPoints Points = ReadPoints(SceneText, "scene.tsv");
  TTrialState Read;
  Read.Radius = Trial.State->Radius;
  Read.ObjectCount = static_cast<std::int32_t>(Points.size());
  Read.ClearObjects();
  std::copy(Points.begin(), Points.end(), Read.Objects.begin());
  const TTrialState Expected = SweptTrialAt(Read, Query);
  const TSafeRegion Region = ComputeSafeRegion(Expected);
  EXPECT_EQ(ReadText(Figures), TRegionOutput().Header() + '\n' + RegionLine(1, Expected, Region));
  // --region-svg of the scene read back draws the region of the scene shown.
  const TExplorerScene& Shown = *Explorer.View().Scene();
  EXPECT_EQ(RegionSvg(Expected, Region), RegionSvg(*Shown.State, Shown.Region));

  EXPECT_EQ(QImage(Png).convertToFormat(QImage::Format_RGB32),
            Explorer.View().grab().toImage().convertToFormat(QImage::Format_RGB32));
  QSvgRenderer Drawing(Svg);
  ASSERT_TRUE(Drawing.isValid());
  EXPECT_EQ(Drawing.viewBox(), QRect(QPoint(0, 0), Explorer.View().size()));
}

TEST(Explorer, StaysResponsiveWhileAComputationRuns) {
  const TSeededTrial Trial = SeededTrial(3, 300, 8);
  std::binary_semaphore Gate(0);
  std::atomic<int> Started = 0;
  // The first scene waits until the test lets it go, as a long computation would.
  auto Slow = [&](const TExplorerInput& Input, const TStillWanted& StillWanted) {
    if (Started++ == 0) Gate.acquire();
    return ComputeExplorerScene(Input, StillWanted);
  };
  auto Explorer = std::make_unique<TExplorer>(*Trial.State, Trial.Random, Slow);
  struct TOpenGate {
    std::binary_semaphore& Gate;
    bool Open = false;
    void Release() { if (!std::exchange(Open, true)) Gate.release(); }
    ~TOpenGate() { Release(); }
  } Opener{Gate};
  Explorer->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Explorer.get()));
  QTRY_COMPARE(Started.load(), 1);

  const QPoint To = DragQuery(*Explorer, QPoint(40, 40), /*Settle=*/false);
  bool EventsRun = false;
  QTimer::singleShot(0, [&] { EventsRun = true; });
  QTRY_VERIFY(EventsRun);  // the GUI thread runs on while the scene is held
  EXPECT_EQ(Explorer->ShownGeneration(), 0U);
  const TDataPoint Dropped = Explorer->View().Transform().ToData(To);
  EXPECT_DOUBLE_EQ(Explorer->Model().Input().Query.X, Dropped.X);

  Opener.Release();
  QTRY_COMPARE(Explorer->ShownGeneration(), Explorer->Model().Generation());
  EXPECT_DOUBLE_EQ(Explorer->View().Scene()->State->QueryX, Dropped.X);  // the held position's scene is never shown
  EXPECT_EQ(Started.load(), 2);  // the moves while it ran made one request, not one each
}

}  // namespace
}  // namespace talvenor
