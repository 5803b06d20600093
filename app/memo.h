#pragma once
// A memo: lines of text that wrap at the memo's width. It shows a controls
// model's lines, and copies out its text as lines each ended by CR LF.

#include <QPlainTextEdit>

#include "trial/form_controls.h"

namespace talvenor {

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* Parent = nullptr);

  /// Shows Lines. Lines added at the end since the last call are appended, so a
  /// growing memo of many long rows is not laid out again.
  void ShowLines(const TMemoLines& Lines);

  /// The text a user copies out: every line followed by CR LF.
  QString Text() const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  TMemoLines Shown;
};

}  // namespace talvenor
