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
}

QString TMemo::Text() const { return WithCrLf(toPlainText()); }

QMimeData* TMemo::createMimeDataFromSelection() const {
  auto* Data = new QMimeData;
  QString Selected = textCursor().selection().toPlainText();
  Data->setText(WithCrLf(Selected));
  return Data;
}

}  // namespace talvenor
