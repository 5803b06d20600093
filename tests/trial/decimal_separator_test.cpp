#include "trial/decimal_separator.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

// The window hands over Qt's decimal-point text and the command line the C
// library's; both follow this one rule.
TEST(SeparatorOfDecimalPoint, TakesASingleByteFirstCharacterAndOtherwiseThePoint) {
  const std::pair<std::string_view, char> Cases[] = {
      {".", '.'},
      {",", ','},
      {"'", '\''},
      {",\u00A0", ','},                  // a longer text: its first character
      {"", '.'},                         // none given
      {std::string_view("\0", 1), '.'},  // no character at all
      {"\u066B", '.'},                   // the Arabic decimal separator: two bytes in UTF-8
      {"\u00B7", '.'},                   // the middle dot: two bytes as well
  };
  for (const auto& [Text, Expected] : Cases) EXPECT_EQ(SeparatorOfDecimalPoint(Text), Expected) << Text;
}

}  // namespace
}  // namespace talvenor
