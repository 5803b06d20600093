/*
 * Suggests the known option closest to a mistyped one, by comparing the typed name with each
 * candidate and dropping suggestions that are too far off.
 */
#include "cli/nearest_name.h"

#include <algorithm>

namespace talvenor {
namespace {

// The optimal string alignment distance: Levenshtein's, with a swap of two
// neighbouring letters as one edit, the commonest typing slip.
std::size_t EditDistance(const std::string& A, const std::string& B) {
  std::vector<std::vector<std::size_t>> D(A.size() + 1, std::vector<std::size_t>(B.size() + 1));
  for (std::size_t I = 0; I <= A.size(); ++I) D[I][0] = I;
  for (std::size_t J = 0; J <= B.size(); ++J) D[0][J] = J;
  for (std::size_t I = 1; I <= A.size(); ++I)
    for (std::size_t J = 1; J <= B.size(); ++J) {
      D[I][J] = std::min({D[I - 1][J] + 1, D[I][J - 1] + 1, D[I - 1][J - 1] + (A[I - 1] == B[J - 1] ? 0 : 1)});
      if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
        D[I][J] = std::min(D[I][J], D[I - 2][J - 2] + 1);
    }
  return D[A.size()][B.size()];
}

}  // namespace

std::string NearestName(const std::string& Typed, const std::vector<std::string>& Known) {
  std::string Best;
  std::size_t BestDistance = 0;
  for (const std::string& Name : Known) {
    const std::size_t Distance = EditDistance(Typed, Name);
    // The strict comparison keeps the earlier of two equally close names.
    if (Best.empty() || Distance < BestDistance) Best = Name, BestDistance = Distance;
  }
  // Short names allow fewer slips: "--radius" has 8 letters, so 8 / 3 = 2 edits at most.
  if (Best.empty() || BestDistance > std::min<std::size_t>(3, Best.size() / 3)) return {};
  return Best;
}

std::string UnknownOptionMessage(const std::string& Argument, const std::vector<std::string>& Known) {
  const std::string Name = Argument.substr(0, Argument.find('='));
  // "radius" for "--radius": the dashes forgotten.
  const std::string Nearest = NearestName(Name.rfind("--", 0) == 0 ? Name : "--" + Name, Known);
  return "unknown option '" + Argument + "'" + (Nearest.empty() ? std::string() : "; did you mean " + Nearest + "?");
}

}  // namespace talvenor
