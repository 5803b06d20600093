#pragma once
// The errors drawing and saving raise, each with the message the error
// display shows. Saving a picture raises the file errors of output/.

#include <stdexcept>

#include "output/file_errors.h"

namespace talvenor {

/// A coordinate too large for the 64-bit integer it is truncated to.
class EInvalidOp : public std::runtime_error {
 public:
  EInvalidOp() : std::runtime_error("Invalid floating point operation") {}
};

}  // namespace talvenor
