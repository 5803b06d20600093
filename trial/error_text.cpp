/*
 * Decides on the closing period from the last byte alone.
 */
#include "trial/error_text.h"

namespace talvenor {

std::string ErrorDisplayText(std::string_view Message) {
  std::string Text(Message);
  // Unsigned, so bytes from 0x80 up also gain a period.
  if (!Text.empty() && static_cast<unsigned char>(Text.back()) > static_cast<unsigned char>('.')) Text += '.';
  return Text;
}

}  // namespace talvenor
