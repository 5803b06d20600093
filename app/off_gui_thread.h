#pragma once
// Long work of a window command on a thread of its own, as a batch's trials
// are kept apart from the window's input: the window stays painted meanwhile,
// but takes no input until the work is done.

#include <functional>

namespace talvenor {

/// Runs Work on another thread and returns once it is done, rethrowing its
/// exception; meanwhile the GUI thread handles every event but user input.
void RunOffGuiThread(const std::function<void()>& Work);

}  // namespace talvenor
