#pragma once
// Disjoint sets of the indices 0 .. Count - 1, with path halving; the root
// of a set is its least index, so that what is built from the roots does not
// depend on the order of the joins.

#include <algorithm>
#include <numeric>
#include <vector>

namespace talvenor {

class TUnionFind {
 public:
  explicit TUnionFind(int Count) : Parent(Count) { std::iota(Parent.begin(), Parent.end(), 0); }
  int Find(int X) {
    while (Parent[X] != X) X = Parent[X] = Parent[Parent[X]];
    return X;
  }
  void Join(int A, int B) {
    A = Find(A);
    B = Find(B);
    if (A != B) Parent[std::max(A, B)] = std::min(A, B);
  }

 private:
  std::vector<int> Parent;
};

}  // namespace talvenor
