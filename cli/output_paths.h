#pragma once
// Two outputs of one study must not land in one file: the second rename would
// silently leave only its own bytes there.

#include "cli/cli_options.h"

namespace talvenor {

/// TUsageError when two of the study's files, or one and standard output, are
/// the same file: by device and inode where it exists, by the normalised path
/// with links followed where it does not. Devices, FIFOs and terminals may be
/// shared (they take the bytes in turn, as cat would give them).
void RefuseSharedOutputs(const TCliOptions& Options);

}  // namespace talvenor
