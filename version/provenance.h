#pragma once
// Provenance: which program ran, and on what machine. The command line's
// run.txt records it beside a study's files; the window's About shows it.

#include <string>

namespace talvenor {

/// The machine's host name ("unknown" when it cannot be read).
std::string HostName();

/// The cores the machine offers (at least 1).
unsigned CoreCount();

/// The lines "version\tV", "revision\tR", "host\tH", "cores\tC", each ending
/// in a line feed: the part of a run's record that does not depend on the run.
std::string ProvenanceLines();

/// The About text: the version line of Program, then where it runs, in
/// sentences a reader takes in at a glance.
std::string AboutText(const std::string& Program);

/// Now in UTC as "2026-12-22T11:09:05Z".
std::string UtcTimestamp();

}  // namespace talvenor
