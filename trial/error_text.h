#pragma once
// The text the error display shows for an error's message.

#include <string>
#include <string_view>

namespace talvenor {

/// The message with a period appended when it is not empty and its last
/// character's code lies above the period's (as letters and digits do).
std::string ErrorDisplayText(std::string_view Message);

}  // namespace talvenor
