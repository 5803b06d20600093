#pragma once
// Pairs of circles whose centres may lie within a reach of each other, found
// cell by cell: the centres bucketed in square cells at least that reach
// wide, each cell's circles paired among themselves and with those of the
// four cells after it (east, and the three of the row above), so that every
// pair near enough is visited once, without a search per circle.

#include <vector>

#include "region/region_circles.h"

namespace talvenor {

class TNearPairs {
 public:
  /// The circles Members of Circles, paired within Reach.
  TNearPairs(const TRegionCircles& Circles, const std::vector<int>& Members, long double Reach);

  /// How many pairs ForEachPair visits.
  long long Visits() const;

  /// Calls Visit(A, B) once for every pair of the circles whose centres lie
  /// within the reach of each other (and for some more), A and B in no set order.
  template <typename TVisit>
  void ForEachPair(TVisit&& Visit) const {
    for (int Row = 0; Row < Rows; ++Row)
      for (int Column = 0; Column < Columns; ++Column) {
        const int Cell = Row * Columns + Column;
        for (int K = Start[Cell]; K < Start[Cell + 1]; ++K) {
          const int A = Members[K];
          for (int L = K + 1; L < Start[Cell + 1]; ++L) Visit(A, Members[L]);
          auto With = [&](int OtherRow, int OtherColumn) {
            if (OtherRow >= Rows || OtherColumn < 0 || OtherColumn >= Columns) return;
            const int Other = OtherRow * Columns + OtherColumn;
            for (int L = Start[Other]; L < Start[Other + 1]; ++L) Visit(A, Members[L]);
          };
          With(Row, Column + 1);
          With(Row + 1, Column - 1);
          With(Row + 1, Column);
          With(Row + 1, Column + 1);
        }
      }
  }

 private:
  std::vector<int> Start;    // the circles of cell C at Members[Start[C] .. Start[C + 1])
  std::vector<int> Members;
  int Rows = 0, Columns = 0;
};

}  // namespace talvenor
