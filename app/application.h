#pragma once
// What the window program settles with the desktop session before its window opens.

namespace talvenor {

/// What the window program prints on standard error, before it exits 1, when
/// it cannot reach a display.
inline constexpr const char* NoDisplayMessage =
    "talvenor: no display: run it in a desktop session, or under xvfb-run\n";

/// Whether the display Qt is about to open is there: for Qt's X11 platform
/// (xcb, chosen by -platform, QT_QPA_PLATFORM or by default), whether the X
/// server that -display or DISPLAY names accepts a connection. Other platforms
/// (offscreen, or Wayland in a Wayland session) are left to Qt. Call it before
/// the QApplication is made, which aborts the program without a display.
bool DisplayReachable(int argc, char** argv);

}  // namespace talvenor
