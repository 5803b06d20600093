#pragma once
// The errors drawing and saving raise, each with the message the error
// display shows.

#include <stdexcept>
#include <string>

namespace talvenor {

/// A coordinate too large for the 64-bit integer it is truncated to.
class EInvalidOp : public std::runtime_error {
 public:
  EInvalidOp() : std::runtime_error("Invalid floating point operation") {}
};

/// A file that cannot be created: "Cannot create file "<full path>". <reason>",
/// the reason being the system's text for the error number.
class EFCreateError : public std::runtime_error {
 public:
  EFCreateError(const std::string& FileName, int ErrorNumber);
};

/// A picture file that cannot be written completely.
class EWriteError : public std::runtime_error {
 public:
  EWriteError() : std::runtime_error("Stream write error") {}
};

}  // namespace talvenor
