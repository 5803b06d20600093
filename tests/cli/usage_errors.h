#pragma once
// Tables of command lines that do not fit the usage, each with its message.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/cli_options.h"

namespace talvenor {

using TUsageCases = std::vector<std::pair<std::vector<std::string>, std::string>>;

/// Each command line is refused with exactly its message.
inline void ExpectUsageErrors(const TUsageCases& Cases) {
  for (const auto& [Arguments, Message] : Cases) {
    try {
      ParseCliOptions(Arguments);
      ADD_FAILURE() << "accepted, expected: " << Message;
    } catch (const TUsageError& Error) {
      EXPECT_EQ(Error.what(), Message);
    }
  }
}

}  // namespace talvenor
