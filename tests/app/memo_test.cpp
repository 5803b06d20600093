// The memo: lines laid in while it is held end up shown exactly as the same
// lines shown at once, and stay out of sight until it is released.

#include "app/memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <string>
#include <vector>

namespace talvenor {
namespace {

// Rows as a batch writes them: long enough to wrap over many display lines,
// each its own, so that a row shown twice or left out shows.
TMemoLines Rows(int From, int Count) {
  TMemoLines Lines;
  for (int Row = From; Row < From + Count; ++Row) {
    std::string Line = std::to_string(Row);
    for (int Field = 0; Field < 361; ++Field) Line += "\t" + std::to_string((Row * 7 + Field) % 150) + ".25";
    Lines.push_back(Line);
  }
  return Lines;
}

// A memo the size of the window's rows memo, shown.
struct TShownMemo {
  explicit TShownMemo(bool ShowsNewLines) {
    Memo.SetShowsNewLines(ShowsNewLines);
    Memo.resize(553, 233);
    Memo.show();
    QApplication::processEvents();
  }
  QImage Painted() { return Memo.grab().toImage(); }
  // What the screen shows of it: the window's last painted pixels.
  QImage OnScreen() { return Memo.screen()->grabWindow(Memo.winId()).toImage(); }
  TMemo Memo;
};

struct THeldCase {
  const char* Name;
  bool ShowsNewLines;
  int Before;           ///< rows shown before the hold
  int Added;            ///< rows appended while held
  int Part;             ///< appended this many at a time
  int Anchor, Position; ///< the caret set before the hold (-1: where it is)
};

class HeldMemo : public testing::TestWithParam<THeldCase> {};

TEST_P(HeldMemo, ShowsWhatTheSameLinesShownAtOnceShow) {
  const THeldCase& Case = GetParam();
  const TMemoLines Before = Rows(0, Case.Before);
  TMemoLines All = Before;
  const TMemoLines Added = Rows(Case.Before, Case.Added);
  All.insert(All.end(), Added.begin(), Added.end());
  const auto SetCaret = [&](TMemo& Memo) {
    if (Case.Anchor < 0) return;
    QTextCursor Caret(Memo.document());
    Caret.setPosition(Case.Anchor);
    Caret.setPosition(Case.Position, QTextCursor::KeepAnchor);
    Memo.setTextCursor(Caret);
  };

  TShownMemo AtOnce(Case.ShowsNewLines);
  AtOnce.Memo.ShowLines(Before);
  SetCaret(AtOnce.Memo);
  QApplication::processEvents();
  AtOnce.Memo.ShowLines(All);
  QApplication::processEvents();

  TShownMemo Held(Case.ShowsNewLines);
  Held.Memo.ShowLines(Before);
  SetCaret(Held.Memo);
  QApplication::processEvents();
  Held.Memo.Hold();
  for (int From = 0; From < Case.Added; From += Case.Part) {
    const int Count = std::min(Case.Part, Case.Added - From);
    Held.Memo.AppendLines(std::span(Added).subspan(From, Count));
    QApplication::processEvents();
  }
  Held.Memo.Release();
  QApplication::processEvents();

  EXPECT_EQ(Held.Memo.Text(), AtOnce.Memo.Text());
  EXPECT_EQ(Held.Memo.textCursor().anchor(), AtOnce.Memo.textCursor().anchor());
  EXPECT_EQ(Held.Memo.textCursor().position(), AtOnce.Memo.textCursor().position());
  const QScrollBar* HeldBar = Held.Memo.verticalScrollBar();
  const QScrollBar* AtOnceBar = AtOnce.Memo.verticalScrollBar();
  EXPECT_EQ(HeldBar->maximum(), AtOnceBar->maximum()) << "the same rows laid out, the same wrapped lines counted";
  EXPECT_EQ(HeldBar->value(), AtOnceBar->value());
  EXPECT_EQ(Held.Painted(), AtOnce.Painted());
  EXPECT_EQ(Held.OnScreen(), AtOnce.OnScreen());
}

INSTANTIATE_TEST_SUITE_P(
    Memo, HeldMemo,
    testing::Values(THeldCase{"IntoAnEmptyMemo", true, 0, 40, 7, -1, -1},
                    THeldCase{"AfterRowsShown", true, 12, 40, 9, -1, -1},
                    THeldCase{"AllInOnePart", true, 3, 25, 25, -1, -1},
                    THeldCase{"AFewRowsThatFitTheView", true, 0, 2, 1, -1, -1},
                    THeldCase{"KeepingTheCaretAndSelection", false, 6, 30, 4, 100, 2500},
                    THeldCase{"KeepingTheCaretInAnEmptyMemo", false, 0, 30, 8, -1, -1}),
    [](const testing::TestParamInfo<THeldCase>& Info) { return std::string(Info.param.Name); });

TEST(Memo, HeldShowsItsOldPixelsUntilReleased) {
  TShownMemo Shown(true);
  Shown.Memo.ShowLines(Rows(0, 3));
  QApplication::processEvents();
  const QImage Before = Shown.OnScreen();
  Shown.Memo.Hold();
  const TMemoLines Added = Rows(3, 20);
  Shown.Memo.AppendLines(Added);
  Shown.Memo.viewport()->update();  // as when the window is asked to paint again
  QApplication::processEvents();
  EXPECT_EQ(Shown.OnScreen(), Before);
  EXPECT_EQ(Shown.Memo.document()->blockCount(), 3 + 20 + 1) << "the lines are in its text meanwhile";
  Shown.Memo.Release();
  QApplication::processEvents();
  EXPECT_NE(Shown.OnScreen(), Before);
}

}  // namespace
}  // namespace talvenor
