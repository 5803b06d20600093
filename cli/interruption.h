#pragma once
// Ending a study on a signal without losing what it did. The first SIGINT,
// SIGTERM or SIGHUP asks the study to stop: it starts no more trials and its
// files are completed for the trials it reports. A second one removes the
// temporary files and ends the program at once, by that signal; so does a
// SIGPIPE. A signal ignored when the program starts stays ignored. SIGXFSZ is
// ignored, so that a file past the size limit fails to write as on a full disk.

#include <atomic>

namespace talvenor {

/// Installs the handlers. Call once, before the study.
void InstallInterruptHandlers();

/// Becomes true on the first stop signal.
const std::atomic<bool>& StopRequested();

/// The number of the first stop signal, 0 while there was none.
int StopSignal();

}  // namespace talvenor
