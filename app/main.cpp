// Talvenor: how far can a moving range query travel before its answer changes?

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/form1.h"
#include "version/version.h"

int main(int argc, char** argv) {
  // Asked before Qt starts, so that it answers without a display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", talvenor::VersionLine("talvenor").c_str());
    return 0;
  }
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
