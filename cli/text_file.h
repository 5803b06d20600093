#pragma once
// Writing the CLI's text outputs. Failures raise the picture file's errors:
// "Cannot create file ..." and "Stream write error".

#include <cstdio>
#include <string>
#include <vector>

namespace talvenor {

/// Opens FileName for writing (EFCreateError when it cannot be created).
std::FILE* OpenTextFile(const std::string& FileName);

/// Writes Text as the whole file.
void WriteTextFile(const std::string& FileName, const std::string& Text);

/// Writes each line followed by a line feed.
void WriteLinesFile(const std::string& FileName, const std::vector<std::string>& Lines);

}  // namespace talvenor
