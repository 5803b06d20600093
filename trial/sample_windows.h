#pragma once
// The fast sweep's first pass at small radii: in single precision, which
// objects' windows of start distance may hold a sample. Only those, and the
// objects inside at the start, are taken on in double; why the pass drops no
// object that the test in double keeps is argued in fast_sweep_exactness.md
// (step 12).

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"

namespace talvenor {

/// The pass's figures, rounded to single precision: the query point, the
/// share of a distance's tenths and the constant that widen a window, the
/// tenths in a unit, and the largest distance in tenths whose window it
/// decides (one below the largest window end that step 9 decides).
struct TWindowPass {
  float QueryX = 0, QueryY = 0;
  float Share = 0, Widening = 0;
  float Tenths = 0, LargestCentre = 0;
};

/// For each group of four objects, from object 0 up to Count (a multiple of
/// 4), that holds an object inside at the start (Signature '1') or one whose
/// widened window the pass cannot show empty, writes to Groups its first
/// object times 16 plus the bits of those lanes, in order; returns how many.
/// Groups has room for Count / 4.
std::size_t ListGroupsToKeep(const TDataPoint* Objects, const char* Signature, int Count, const TWindowPass& Pass,
                             std::uint32_t* Groups);

}  // namespace talvenor
