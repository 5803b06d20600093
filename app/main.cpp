// Talvenor: how far can a moving range query travel before its answer changes?

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/form1.h"
#include "version/version.h"

namespace {

// Read by help2man for the manual page, so it is written as a GNU usage text.
constexpr const char* WindowUsage =
    "Usage: talvenor [OPTION]\n"
    "Opens Talvenor's window: random trials of a range query over 100 x 100 units,\n"
    "the safe distance of the query point in 361 directions, its map and chart.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version and the source revision\n"
    "\n"
    "Without an option the window opens on the X11 display named by DISPLAY; Qt's\n"
    "own options (such as -platform offscreen) are passed on to Qt.\n"
    "Studies without the window: talvenor-cli --help.\n";

}  // namespace

int main(int argc, char** argv) {
  // Asked before Qt starts, so that it answers without a display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", talvenor::VersionLine("talvenor").c_str());
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(WindowUsage, stdout);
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
