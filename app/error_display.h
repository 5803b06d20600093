#pragma once
// How an error that ends a command reaches the user.

#include <exception>

class QWidget;

namespace talvenor {

/// A modal message box owned by Owner: the empty caption, the error's message
/// with its period rule, the critical icon and one OK button.
void ShowError(QWidget* Owner, const std::exception& Error);

}  // namespace talvenor
