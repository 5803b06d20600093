#pragma once
// The window's About: which Talvenor this is (version, source revision, the
// machine it runs on) and the shortcuts that reach what the layout does not show.

#include <QString>

class QWidget;

namespace talvenor {

/// The About box's object name, for finding it once shown.
inline constexpr const char* AboutBoxName = "AboutBox";

/// The text the About box shows.
QString AboutBoxText();

/// Shows the About box over Parent and returns when it is closed.
void ShowAboutBox(QWidget* Parent);

}  // namespace talvenor
