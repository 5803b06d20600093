#pragma once
// The hint for a misspelt option: the known name nearest to what was typed.

#include <string>
#include <vector>

namespace talvenor {

/// The name of Known nearest Typed in edits (insertions, deletions,
/// substitutions and swaps of neighbours), when it is near enough to be what
/// was meant: at most a third of its length away, and at most 3; empty otherwise.
std::string NearestName(const std::string& Typed, const std::vector<std::string>& Known);

/// "unknown option 'X'", with "; did you mean --Y?" when one is near.
std::string UnknownOptionMessage(const std::string& Argument, const std::vector<std::string>& Known);

}  // namespace talvenor
