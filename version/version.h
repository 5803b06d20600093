#pragma once
// Which Talvenor this is: one version, set in the top-level CMakeLists.txt,
// and the source revision the program was built from.

#include <string>

namespace talvenor {

/// The semantic version, as "5.1.0".
const char* TalvenorVersion();

/// The source revision (git describe), "unknown" outside a git checkout.
const char* TalvenorRevision();

/// The one line --version prints: "PROGRAM VERSION (revision REVISION)".
std::string VersionLine(const std::string& Program);

}  // namespace talvenor
