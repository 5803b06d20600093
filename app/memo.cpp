#include "app/memo.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace talvenor {
namespace {

// A tab advances about as far as eight average characters of the memo's font.
constexpr int TabStopPixels = 32;

QString WithCrLf(QString Text) { return Text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

}  // namespace

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
  setReadOnly(true);
  // The caret stays, and the keyboard moves and selects with it, as in the platform's read-only memos.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A selection is painted in the inactive colours when the memo has lost the focus: paint it not at all.
  QPalette Colours = palette();
  Colours.setBrush(QPalette::Inactive, QPalette::Highlight, Colours.brush(QPalette::Inactive, QPalette::Base));
  Colours.setBrush(QPalette::Inactive, QPalette::HighlightedText, Colours.brush(QPalette::Inactive, QPalette::Text));
  setPalette(Colours);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setTabStopDistance(TabStopPixels);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(true);  // Tab moves on to the next control, as in the other boxes
}

void TMemo::ShowLines(const TMemoLines& Lines) {
  const bool Grown = Lines.size() >= Shown.size() && std::equal(Shown.begin(), Shown.end(), Lines.begin());
  if (!Grown) {
    Shown.clear();
    setPlainText(QString());
    HeldAnchor = HeldPosition = 0;
    ChangedWhileHeld = Held;
  }
  AppendLines(std::span(Lines).subspan(Shown.size()));
}

void TMemo::AppendLines(std::span<const std::string> Lines) {
  if (Lines.empty()) return;
  // Where the caret stays when the new lines are not brought into view: text
  // inserted at it would carry it along to the end.
  const int CaretAnchor = textCursor().anchor(), CaretPosition = textCursor().position();
  // One text of all the lines, decoded at once: a thousand rows of a batch
  // are some two million characters.
  std::size_t Length = 0;
  for (const std::string& Line : Lines) Length += Line.size() + 1;
  std::string Added;
  Added.reserve(Length);
  for (const std::string& Line : Lines) {
    Added += Line;
    Added += '\n';
  }
  QTextCursor End(document());
  End.movePosition(QTextCursor::End);
  End.insertText(QString::fromStdString(Added));
  Shown.insert(Shown.end(), Lines.begin(), Lines.end());
  if (!Held) {
    PlaceCaret(CaretAnchor, CaretPosition);
    return;
  }
  ChangedWhileHeld = true;
  // The caret's move to the end, when released, lays out the rows from the
  // top of the view down to it (two views' height of them), and every row
  // laid out counts its wrapped lines in the scroll bar's range: those rows
  // are laid out now, while the batch runs, so the move finds them done.
  if (ShowsNewLines) cursorRect(End);
}

void TMemo::Hold() {
  if (Held) return;
  Held = true;
  ChangedWhileHeld = false;
  HeldAnchor = textCursor().anchor();
  HeldPosition = textCursor().position();
  setUpdatesEnabled(false);
  // The layout tells the view of every change to the text's size, and the
  // view then lays out the last lines again to fit its scroll bar to them.
  document()->documentLayout()->blockSignals(true);
}

void TMemo::Release() {
  if (!Held) return;
  Held = false;
  QAbstractTextDocumentLayout* Layout = document()->documentLayout();
  Layout->blockSignals(false);
  setUpdatesEnabled(true);
  if (!ChangedWhileHeld) return;
  // What the view would have done after each change, once: the scroll bar
  // fits the text, and the caret goes where AppendLines puts it.
  emit Layout->documentSizeChanged(Layout->documentSize());
  PlaceCaret(HeldAnchor, HeldPosition);
}

void TMemo::PlaceCaret(int Anchor, int Position) {
  if (ShowsNewLines) {
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
    return;
  }
  QTextCursor Kept(document());
  Kept.setPosition(Anchor);
  Kept.setPosition(Position, QTextCursor::KeepAnchor);
  setTextCursor(Kept);
}

QString TMemo::Text() const { return WithCrLf(toPlainText()); }

QMimeData* TMemo::createMimeDataFromSelection() const {
  auto* Data = new QMimeData;
  QString Selected = textCursor().selection().toPlainText();
  Data->setText(WithCrLf(Selected));
  return Data;
}

}  // namespace talvenor
