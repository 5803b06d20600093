#pragma once
// A memo: lines of text that wrap at the memo's width. It shows a controls
// model's lines, and copies out its text as lines each ended by CR LF. The text
// is read-only; a caret shows where the focus is, and a selection shows only
// while the memo has the focus.

#include <QPlainTextEdit>

#include "procedure/form_controls.h"

namespace talvenor {

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* Parent = nullptr);

  /// Shows Lines. Lines added at the end since the last call are appended, so a
  /// growing memo of many long rows is not laid out again.
  void ShowLines(const TMemoLines& Lines);

  /// Whether lines that ShowLines adds are brought into view: the caret moves
  /// after the last line and the view scrolls to it, as in a log.
  void SetShowsNewLines(bool Shows) { ShowsNewLines = Shows; }

  /// The text a user copies out: every line followed by CR LF.
  QString Text() const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  TMemoLines Shown;
  bool ShowsNewLines = false;
};

}  // namespace talvenor
