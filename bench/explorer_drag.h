#pragma once
// What the Explorer's benchmarks share: the scene a drag runs over and the
// names of its benchmarks, one per radius.

#include <cstdio>
#include <string>

#include "explorer/explorer_model.h"
#include "tests/scenarios/scenarios.h"

namespace talvenor {

inline constexpr int DragObjects = 5000;
inline constexpr double DragRadii[] = {1, 10};

/// "Name/Radius", as the closing tables look the timings up.
inline std::string DragLabel(const char* Name, double Radius) {
  char Text[48];
  std::snprintf(Text, sizeof Text, "%s/%g", Name, Radius);
  return Text;
}

/// The model over the grid's trial of DragObjects objects at Radius.
inline TExplorerModel DragModel(double Radius) {
  const TSeededTrial Trial = SeededTrial(GridSeed, DragObjects, Radius);
  return TExplorerModel(*Trial.State, Trial.Random);
}

}  // namespace talvenor
