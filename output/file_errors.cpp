/*
 * Builds the messages of two file-writing errors from the file's full path and the system's text
 * for the caller's error number.
 */
#include "output/file_errors.h"

#include <cstring>
#include <filesystem>

namespace talvenor {
namespace {

std::string FullPath(const std::string& FileName) {
  std::error_code Ignored;
  // This overload reports failure by an empty path instead of an exception; the name as given then
  // stands in.
  const std::filesystem::path Absolute = std::filesystem::absolute(FileName, Ignored);
  return Absolute.empty() ? FileName : Absolute.string();
}

}  // namespace

EFCreateError::EFCreateError(const std::string& FileName, int ErrorNumber)
    : std::runtime_error("Cannot create file \"" + FullPath(FileName) + "\". " + std::strerror(ErrorNumber)) {}

EWriteError::EWriteError(const std::string& FileName, int ErrorNumber)
    : std::runtime_error("Stream write error"),
      Text("cannot write \"" + FullPath(FileName) + "\": " + std::strerror(ErrorNumber)) {}

}  // namespace talvenor
