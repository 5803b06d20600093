#pragma once
// Discs of one radius that the others' union covers: in a crowd most discs
// lie inside the union of their neighbours, take nothing from the region
// that the others do not take, and carry no arc of its boundary. Leaving them
// out keeps the region and its holes as they are (region_exactness.md says
// why) and makes the cost follow the crowd's boundary instead of its size.

#include <span>
#include <vector>

#include "geometry/circle_kernel.h"

namespace talvenor {

struct TCoveredDiscs {
  std::vector<char> Marks;      ///< 1 for each disc left out, in the order given
  bool SharedCentres = false;   ///< whether a disc was left out for one of the same centre
};

/// For discs of one radius (open discs; in the order given): marks each disc
/// whose open disc lies inside the union of the open discs not marked,
/// decided exactly. Of discs with one centre only the first is kept. Discs
/// are examined only when a share of them have many others within a few
/// radii, and then only those that have, so that sparse discs cost about two
/// passes over them.
TCoveredDiscs CoveredDiscs(std::span<const TCircle> Discs);

}  // namespace talvenor
