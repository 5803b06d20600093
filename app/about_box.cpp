/*
 * Joins the provenance text and the shortcut list into one string and shows it in a modal box on
 * the stack, so ShowAboutBox blocks in exec until the user closes it.
 */
#include "app/about_box.h"

#include <QMessageBox>

#include "version/provenance.h"

namespace talvenor {

QString AboutBoxText() {
  return QString::fromStdString(AboutText("talvenor")) +
         QStringLiteral("\nShortcuts:\n"
                        "Ctrl+E, or Explorer in the map's menu: the Explorer over the last trial.\n"
                        "F1, or About in the map's menu: this box.");
}

void ShowAboutBox(QWidget* Parent) {
  QMessageBox Box(QMessageBox::Information, QStringLiteral("About Talvenor"), AboutBoxText(), QMessageBox::Ok, Parent);
  Box.setObjectName(QLatin1String(AboutBoxName));
  Box.exec();
}

}  // namespace talvenor
