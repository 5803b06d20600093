#include "cli/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "drawing/drawing_errors.h"

namespace talvenor {

void WriteLinesFile(const std::string& FileName, const std::vector<std::string>& Lines) {
  std::FILE* File = std::fopen(FileName.c_str(), "w");
  if (File == nullptr) {
    const int Error = errno;
    std::error_code Ignored;
    throw EFCreateError("Cannot create file \"" + std::filesystem::absolute(FileName, Ignored).string() + "\". " +
                        std::strerror(Error));
  }
  bool Written = true;
  for (const std::string& Line : Lines) Written = Written && std::fprintf(File, "%s\n", Line.c_str()) >= 0;
  if (std::fclose(File) != 0 || !Written) throw EWriteError();
}

}  // namespace talvenor
