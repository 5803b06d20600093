#pragma once
// Steps the Explorer's window tests share: showing it until its first scene
// is in, and a scripted drag of its query point.

#include <QTest>

#include "app/explorer_view.h"
#include "app/explorer_window.h"

namespace talvenor {

/// Shows the Explorer and waits until it shows the scene of its model.
inline void ShowAndSettle(TExplorer& Explorer) {
  Explorer.resize(900, 640);
  Explorer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Explorer));
  QTRY_COMPARE(Explorer.ShownGeneration(), Explorer.Model().Generation());
}

/// Drags the query point By pixels in four moves, then waits for the new scene
/// unless told not to; the pixel it was dropped at.
inline QPoint DragQuery(TExplorer& Explorer, QPoint By, bool Settle = true) {
  TExplorerView& View = Explorer.View();
  const QPoint From = View.Transform().ToScreen(Explorer.Model().Input().Query).toPoint();
  QTest::mousePress(&View, Qt::LeftButton, Qt::NoModifier, From);
  for (int Step = 1; Step <= 4; ++Step) QTest::mouseMove(&View, From + By * Step / 4);
  QTest::mouseRelease(&View, Qt::LeftButton, Qt::NoModifier, From + By);
  if (Settle) [&] { QTRY_COMPARE(Explorer.ShownGeneration(), Explorer.Model().Generation()); }();
  return From + By;
}

}  // namespace talvenor
