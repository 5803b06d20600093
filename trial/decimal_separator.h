#pragma once
// The one decimal separator that every number text reads and writes.

#include <string_view>

namespace talvenor {

/// The separator in force now ('.' until it is first read).
char DecimalSeparator();

/// Sets the separator, as a locale change would.
void SetDecimalSeparator(char Separator);

/// The separator that a locale's decimal-point text (UTF-8) stands for: its
/// first character when that is a single (ASCII) byte, '.' when the text is
/// empty or begins outside ASCII, since the texts hold one byte per separator.
char SeparatorOfDecimalPoint(std::string_view DecimalPoint);

/// Reads the separator again from the user's numeric locale (LC_NUMERIC as the
/// environment sets it) and returns it; '.' when it cannot be read.
char RefreshDecimalSeparator();

}  // namespace talvenor
