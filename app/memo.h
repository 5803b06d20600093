#pragma once
// A memo: lines of text that wrap at the memo's width. It shows a controls
// model's lines, and copies out its text as lines each ended by CR LF. The text
// is read-only; a caret shows where the focus is, and a selection shows only
// while the memo has the focus.

#include <QPlainTextEdit>
#include <span>
#include <string>

#include "procedure/form_controls.h"

namespace talvenor {

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* Parent = nullptr);

  /// Shows Lines. Lines added at the end since the last call are appended, so a
  /// growing memo of many long rows is not laid out again.
  void ShowLines(const TMemoLines& Lines);

  /// Shows Lines after those shown, as ShowLines does with lines added at the end.
  void AppendLines(std::span<const std::string> Lines);

  /// While held, lines appended go into the text unseen: the memo does not
  /// paint, lay out or scroll to them, nor move its caret, until released.
  /// Many lines added in parts then cost what they would cost added at once.
  void Hold();
  /// Shows the lines appended while held, the caret as AppendLines leaves it.
  void Release();

  /// Whether lines that ShowLines adds are brought into view: the caret moves
  /// after the last line and the view scrolls to it, as in a log.
  void SetShowsNewLines(bool Shows) { ShowsNewLines = Shows; }

  /// The text a user copies out: every line followed by CR LF.
  QString Text() const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  /// Moves the caret as lines just appended want it: after them when they
  /// are brought into view, else back to where it was.
  void PlaceCaret(int Anchor, int Position);

  TMemoLines Shown;
  bool ShowsNewLines = false;
  bool Held = false;
  bool ChangedWhileHeld = false;
  int HeldAnchor = 0, HeldPosition = 0;  ///< the caret when the memo was held
};

}  // namespace talvenor
