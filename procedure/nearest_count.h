#pragma once
// K of the window's "k Nearest" box, read against the object count before a
// trial runs, so that a K the trial could never change its answer with is
// refused with the bound it broke, as the CLI's --knn is.

#include <string>

namespace talvenor {

/// K from its integer text (EConvertError as for the object count otherwise),
/// from 1 to one less than the objects (at most MaxObjects). An objects text
/// that is no integer is left for the trial to fail on; K is then read alone.
int ReadNearestCountText(const std::string& NearestText, const std::string& ObjectsText);

}  // namespace talvenor
