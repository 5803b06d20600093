// Talvenor: how far can a moving range query travel before its answer changes?

#include <QApplication>

#include "app/form1.h"

int main(int argc, char** argv) {
  QApplication Application(argc, argv);
  QGuiApplication::setApplicationDisplayName(QString());  // the title error boxes carry
  talvenor::TForm1 Form1;
  Form1.show();
  return Application.exec();
}
