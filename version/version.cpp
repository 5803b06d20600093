/*
 * Exposes the build's version and revision macros as functions, and joins both after a program
 * name into one line.
 */
#include "version/version.h"

#include "version/build_info.h"

namespace talvenor {

const char* TalvenorVersion() { return TALVENOR_VERSION; }

const char* TalvenorRevision() { return TALVENOR_REVISION; }

std::string VersionLine(const std::string& Program) {
  return Program + " " + TalvenorVersion() + " (revision " + TalvenorRevision() + ")";
}

}  // namespace talvenor
