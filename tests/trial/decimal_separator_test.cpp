#include "trial/decimal_separator.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

// The window hands over Qt's decimal-point text and the command line the C
// library's; both follow this one rule.
TEST(SeparatorOfDecimalPoint, TakesASingleByteFirstCharacterAndOtherwiseThePoint) {
  const std::pair<std::string_view, char> Cases[] = {
      {".", '.'},           {",", ','},
      {"", '.'},            {"\u066B", '.'},  // the Arabic decimal separator, two bytes in UTF-8
      {"\u00B7", '.'},      {std::string_view("\0", 1), '.'},
      {",\u00A0", ','},     {"'", '\''},
  };
  for (const auto& [Text, Expected] : Cases) EXPECT_EQ(SeparatorOfDecimalPoint(Text), Expected) << Text;
}

}  // namespace
}  // namespace talvenor
