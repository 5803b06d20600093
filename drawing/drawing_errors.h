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

/// A picture file that cannot be created.
class EFCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A picture file that cannot be written completely.
class EWriteError : public std::runtime_error {
 public:
  EWriteError() : std::runtime_error("Stream write error") {}
};

}  // namespace talvenor
