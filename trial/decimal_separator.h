#pragma once
// The one decimal separator that every number text reads and writes.

namespace talvenor {

/// The separator in force now ('.' until it is first read).
char DecimalSeparator();

/// Sets the separator, as a locale change would.
void SetDecimalSeparator(char Separator);

/// Reads the separator again from the user's numeric locale (LC_NUMERIC as the
/// environment sets it) and returns it; '.' when it cannot be read.
char RefreshDecimalSeparator();

}  // namespace talvenor
