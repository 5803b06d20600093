/*
 * Writes the command line's text outputs through C streams, each call truncating or creating its
 * file. WriteLinesFile joins its lines in memory first, so both writers share one open, write and
 * close sequence and its error checks.
 */
#include "cli/text_file.h"

#include <cerrno>

#include "drawing/drawing_errors.h"

namespace talvenor {

std::FILE* OpenTextFile(const std::string& FileName) {
  std::FILE* File = std::fopen(FileName.c_str(), "w");
  if (File == nullptr) throw EFCreateError(FileName, errno);
  return File;
}

void WriteTextFile(const std::string& FileName, const std::string& Text) {
  std::FILE* File = OpenTextFile(FileName);
  const bool Written = std::fwrite(Text.data(), 1, Text.size(), File) == Text.size();
  // The close comes first so that the stream is released even after a short write; buffered text
  // may fail only then.
  if (std::fclose(File) != 0 || !Written) throw EWriteError();
}

void WriteLinesFile(const std::string& FileName, const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& Line : Lines) Text += Line + '\n';
  WriteTextFile(FileName, Text);
}

}  // namespace talvenor
