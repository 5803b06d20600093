/*
 * Shows an exception's message in a modal box, with the caption filter installed before exec so
 * that it sees the box's Show event.
 */
#include "app/error_display.h"

#include <QMessageBox>

#include "app/caption.h"
#include "trial/error_text.h"

namespace talvenor {

void ShowError(QWidget* Owner, const std::exception& Error) {
  QMessageBox Box(QMessageBox::Critical, QString(), QString::fromStdString(ErrorDisplayText(Error.what())),
                  QMessageBox::Ok, Owner);
  Box.setObjectName(QStringLiteral("ErrorBox"));
  KeepCaptionEmpty(&Box);
  Box.exec();
}

}  // namespace talvenor
