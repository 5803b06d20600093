#pragma once
// The errors of writing a file, each with the message the error display shows.
// Pictures and text files alike raise them.

#include <stdexcept>
#include <string>

namespace talvenor {

/// A file that cannot be created: "Cannot create file "<full path>". <reason>",
/// the reason being the system's text for the error number.
class EFCreateError : public std::runtime_error {
 public:
  EFCreateError(const std::string& FileName, int ErrorNumber);
};

/// A file that cannot be written completely: the error display's "Stream
/// write error", and for the command line which file and why.
class EWriteError : public std::runtime_error {
 public:
  EWriteError(const std::string& FileName, int ErrorNumber);
  /// "cannot write "<full path>": <reason>".
  const std::string& Detail() const { return Text; }

 private:
  std::string Text;
};

}  // namespace talvenor
