#pragma once
// The errors a trial raises. Each carries the exact message that the error
// display shows; nothing in the trial catches them.

#include <stdexcept>
#include <string>

namespace talvenor {

/// A text that is not a number of the expected kind.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A value too large for the double it is stored in.
class EOverflow : public std::runtime_error {
 public:
  EOverflow() : std::runtime_error("Floating point overflow") {}
};

}  // namespace talvenor
