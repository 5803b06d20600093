#include "app/memo.h"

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
  // Where the caret stays when the new lines are not brought into view: text
  // inserted at it would carry it along to the end.
  int CaretAnchor = textCursor().anchor(), CaretPosition = textCursor().position();
  const bool Grown = Lines.size() >= Shown.size() && std::equal(Shown.begin(), Shown.end(), Lines.begin());
  if (!Grown) {
    Shown.clear();
    setPlainText(QString());
    CaretAnchor = CaretPosition = 0;
  }
  if (Lines.size() == Shown.size()) return;
  QString Added;
  for (std::size_t I = Shown.size(); I < Lines.size(); ++I) {
    Added += QString::fromStdString(Lines[I]);
    Added += QLatin1Char('\n');
  }
  QTextCursor End(document());
  End.movePosition(QTextCursor::End);
  End.insertText(Added);
  Shown = Lines;
  if (ShowsNewLines) {
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
  } else {
    QTextCursor Kept(document());
    Kept.setPosition(CaretAnchor);
    Kept.setPosition(CaretPosition, QTextCursor::KeepAnchor);
    setTextCursor(Kept);
  }
}

QString TMemo::Text() const { return WithCrLf(toPlainText()); }

QMimeData* TMemo::createMimeDataFromSelection() const {
  auto* Data = new QMimeData;
  QString Selected = textCursor().selection().toPlainText();
  Data->setText(WithCrLf(Selected));
  return Data;
}

}  // namespace talvenor
