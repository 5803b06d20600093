#pragma once
// Writing the CLI's text outputs.

#include <string>
#include <vector>

namespace talvenor {

/// Writes each line followed by a line feed. Raises the picture file's errors
/// ("Cannot create file ...", "Stream write error") on failure.
void WriteLinesFile(const std::string& FileName, const std::vector<std::string>& Lines);

}  // namespace talvenor
