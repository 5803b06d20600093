#pragma once
// Long work of a window command on a thread of its own, so that the window
// stays painted meanwhile. What input it takes until the work is done is the
// caller's choice: none at all, or (for a batch, whose progress can be
// cancelled) what an event filter of the caller lets through.

#include <QEventLoop>
#include <functional>

namespace talvenor {

/// Runs Work on another thread and returns once it is done, rethrowing its
/// exception; meanwhile the GUI thread handles the events Flags admit (every
/// event but user input unless told).
void RunOffGuiThread(const std::function<void()>& Work,
                     QEventLoop::ProcessEventsFlags Flags = QEventLoop::ExcludeUserInputEvents);

/// The same, with Meanwhile run on the GUI thread while Work runs, before the
/// wait for Work begins.
void RunOffGuiThread(const std::function<void()>& Work, const std::function<void()>& Meanwhile);

}  // namespace talvenor
