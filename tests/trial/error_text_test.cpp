/*
 * Holds ErrorDisplayText to a table of messages, each paired with the exact text expected back.
 */
#include "trial/error_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvenor {
namespace {

TEST(ErrorDisplayText, AppendsAPeriodAfterLettersAndDigits) {
  // A final slash gains a period too, while an empty message stays empty.
  const std::vector<std::pair<const char*, const char*>> Cases = {
      {"abc", "abc."}, {"", ""}, {"done.", "done."}, {"what!", "what!"}, {"(x)", "(x)"}, {"2", "2."}, {"a/", "a/."}};
  for (const auto& [Message, Text] : Cases) EXPECT_EQ(ErrorDisplayText(Message), Text) << Message;
}

}  // namespace
}  // namespace talvenor
