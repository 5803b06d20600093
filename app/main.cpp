// Talvenor: how far can a moving range query travel before its answer changes?

#include <QApplication>
#include <cstdio>

#include "app/application.h"
#include "app/form1.h"

int main(int argc, char** argv) {
  if (!talvenor::DisplayReachable(argc, argv)) {
    std::fputs(talvenor::NoDisplayMessage, stderr);
    return 1;
  }
  QApplication Application(argc, argv);
  QGuiApplication::setApplicationDisplayName(QString());  // titles stand alone, without the program's name
  talvenor::TForm1 Form1;
  Form1.show();
  return Application.exec();
}
