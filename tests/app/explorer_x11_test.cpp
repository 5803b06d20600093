// The Explorer under a real X server: opened from the main window's shortcut
// over its last trial, and a scripted drag through the window system.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "app/explorer_window.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "region/region_report.h"
#include "tests/app/explorer_fixture.h"
#include "tests/scenarios/scenarios.h"

namespace talvenor {
namespace {

// Runs one trial in the main window, opens the Explorer on it by keyboard, then drags the query
// and checks the region shown. The trial held from the main window is the reference throughout:
// first for the Explorer's input, then as the base of the expected state after the drag.
TEST(ExplorerX11, CtrlEOpensTheLastTrialWhereADragShowsTheRegionOfTheNewPosition) {
  TForm1 Form;
  Form.show();
  // A window shortcut fires only in the active window, so the key press below depends on this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  Form.findChild<QLineEdit*>(QStringLiteral("Edit1_random"))->setText(QStringLiteral("12"));
  Form.findChild<QLineEdit*>(QStringLiteral("Edit_queries"))->setText(QStringLiteral("400"));
  Form.Cmd_startClick();
  const std::shared_ptr<const TTrialState> Trial = Form.Controls().LastTrial;
  ASSERT_TRUE(Trial);

  // The map's menu offers the same action as the shortcut.
  const QList<QAction*> MapActions = Form.findChild<TImage*>(QStringLiteral("Image1"))->actions();
  const auto Explore = std::find_if(MapActions.begin(), MapActions.end(),
                                    [](const QAction* Action) { return Action->text() == QStringLiteral("Explorer"); });
  // Fatal, because the next check dereferences the iterator.
  ASSERT_NE(Explore, MapActions.end());
  EXPECT_EQ((*Explore)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));

  QTest::keyClick(&Form, Qt::Key_E, Qt::ControlModifier);
  // The lookup matches any direct child widget of that name; the cast itself checks nothing.
  auto* Explorer = static_cast<TExplorer*>(Form.findChild<QWidget*>(QStringLiteral("Explorer"), Qt::FindDirectChildrenOnly));
  ASSERT_NE(Explorer, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Explorer));
  // Retries while events run, until the view has caught up with the model's generation.
  QTRY_COMPARE(Explorer->ShownGeneration(), Explorer->Model().Generation());
  EXPECT_EQ(Explorer->Model().Input().Query.X, Trial->QueryX);
  EXPECT_EQ(Explorer->Model().Input().Objects.size(), 400U);

  const QPoint To = DragQuery(*Explorer, QPoint(-50, 30));
  // The drop point is in view pixels, so the view's own transform turns it into data coordinates.
  const TTrialState Expected = SweptTrialAt(*Trial, Explorer->View().Transform().ToData(To));
  EXPECT_EQ(ExplorerRegionLine(*Explorer->View().Scene()), RegionLine(1, Expected, ComputeSafeRegion(Expected)));
}

}  // namespace
}  // namespace talvenor
