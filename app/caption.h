#pragma once
// The empty caption of the window's boxes, as a window manager shows it.

class QWidget;

namespace talvenor {

/// Keeps the empty title of Window (a dialog or message box) the empty caption
/// under X11, where Qt names a window without a title after the application:
/// whenever Qt may have named it (its native window made, its title set, just
/// before it is shown), its _NET_WM_NAME and WM_NAME are removed again. Does
/// nothing on other platforms or once the title is not empty.
void KeepCaptionEmpty(QWidget* Window);

}  // namespace talvenor
