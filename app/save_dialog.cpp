/*
 * Asks for a save path in a modal dialog placed by hand, and separately turns a chosen name into a
 * bitmap file name. Execute returns the name as chosen, without adding the suffix.
 */
#include "app/save_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>

namespace talvenor {
namespace {
const QString BitmapSuffix = QStringLiteral(".bmp");
}

std::optional<QString> TQtSaveDialog::Execute(QWidget* Owner) {
  QFileDialog Dialog(Owner);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setNameFilter(QStringLiteral("Bitmap (*.bmp)"));
  Dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Qt's own dialog, so that it can be placed as the window expects.
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!FileName.isEmpty()) Dialog.selectFile(FileName);

  const QWidget* Active = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : Owner;
  if (const QScreen* Screen = Active != nullptr ? Active->screen() : QGuiApplication::primaryScreen()) {
    const QRect Area = Screen->availableGeometry();
    const QSize Size = Dialog.sizeHint();
    // On a 1920 x 1080 area at the origin, a 600 x 480 dialog lands at (660, 200).
    Dialog.move(Area.x() + (Area.width() - Size.width()) / 2, Area.y() + (Area.height() - Size.height()) / 3);
  }
  // Cancelling returns before FileName is set, so the earlier choice survives.
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileName = Dialog.selectedFiles().constFirst();
  return FileName;
}

// "map.bmp" stays as it is, while "map.BMP" becomes "map.BMP.bmp".
QString BitmapFileName(const QString& Chosen) {
  return Chosen.endsWith(BitmapSuffix, Qt::CaseSensitive) ? Chosen : Chosen + BitmapSuffix;
}

}  // namespace talvenor
