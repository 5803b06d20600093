#pragma once
// The "Save Pic" dialog: asks for a file name, remembering the last one chosen.

#include <QString>
#include <optional>

class QWidget;

namespace talvenor {

class TSaveDialog {
 public:
  virtual ~TSaveDialog() = default;
  /// The chosen file name (the full path as chosen or typed), or nothing on cancel.
  virtual std::optional<QString> Execute(QWidget* Owner) = 0;
  QString FileName;  ///< the name chosen the previous time; the dialog opens with it
};

/// Qt's own save-file dialog with the single filter "Bitmap (*.bmp)", no
/// default suffix and no question before an existing file, centred across the
/// active window's screen a third of the way down.
class TQtSaveDialog final : public TSaveDialog {
 public:
  std::optional<QString> Execute(QWidget* Owner) override;
};

/// The name the picture is written to: ".bmp" is appended unless the name
/// already ends in exactly that, compared case-sensitively.
QString BitmapFileName(const QString& Chosen);

}  // namespace talvenor
