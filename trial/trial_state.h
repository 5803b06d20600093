#pragma once
// The working data of one trial, zeroed at its start and dropped at its end.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point.h"

namespace talvenor {

inline constexpr int MaxObjects = 5000;
inline constexpr int MaxTrials = 1000;
inline constexpr int SafeDistEntries = 1001;
inline constexpr int DirectionCountValue = 360;  ///< directions 0 to 360, both ends included
inline constexpr int DirectionSlots = DirectionCountValue + 1;  ///< one entry per direction 0 to 360
inline constexpr double DataSpaceSize = 100.0;

/// One entry per direction, indexed 0 to 360.
template <typename T>
using TPerDirection = std::array<T, DirectionSlots>;


struct TTrialState {
  double Radius = 0;                                   ///< never negative after set-up
  /// 0: the range query (objects within Radius). K > 0: the K nearest objects
  /// (by distance, ties to the lower index), all of them when there are no more.
  std::int32_t NearestCount = 0;
  std::int32_t ObjectCount = 0;                        ///< may be 0 or negative: no objects
  /// Entries 0 to ObjectCount - 1 are used, the rest are zero. Never fewer
  /// than MaxObjects entries; more when a placer places more (a points file).
  std::vector<TDataPoint> Objects = std::vector<TDataPoint>(MaxObjects);
  double QueryX = 0;
  double QueryY = 0;
  /// 1 where the object is within the radius of the probe; as many entries as Objects.
  std::vector<std::int32_t> InRange = std::vector<std::int32_t>(MaxObjects);
  std::string StartSignature;                          ///< the answer at the query point, one '0'/'1' per object
  std::string Signature;                               ///< the answer at the current probe
  std::array<double, SafeDistEntries> SafeDist{};      ///< safe distance per direction, 0 to 360 used
  std::int32_t DirectionCount = 0;
  std::int32_t Direction = 0;
  double Angle = 0;                                    ///< radians; 0 until the sweep starts
  double Travel = 0;
  double ProbeX = 0;
  double ProbeY = 0;

  /// The number of objects actually placed (0 for a count of 0 or less).
  int UsedObjects() const { return ObjectCount > 0 ? ObjectCount : 0; }

  /// Zeroes the objects and their flags, with room for UsedObjects() of them.
  /// Only the entries a trial may have written are zeroed: every entry from
  /// TouchedObjects on is zero already.
  void ClearObjects() {
    std::fill_n(Objects.begin(), TouchedObjects, TDataPoint{});
    std::fill_n(InRange.begin(), TouchedObjects, 0);
    const std::size_t Used = static_cast<std::size_t>(UsedObjects());
    if (Objects.size() < Used) {
      Objects.resize(Used);
      InRange.resize(Used);
    }
    TouchedObjects = Used;  // placement and sweeps write entries 0 to ObjectCount - 1 only
  }

  /// Back to the zeroed state a trial starts with, keeping the storage, so a
  /// study's states can be used again without allocating and clearing all of it.
  void Reset() {
    ObjectCount = 0;
    NearestCount = 0;
    ClearObjects();
    Radius = QueryX = QueryY = Angle = Travel = ProbeX = ProbeY = 0;
    StartSignature.clear();
    Signature.clear();
    SafeDist.fill(0);
    DirectionCount = Direction = 0;
  }

  /// Entries of Objects and InRange that may be non-zero; all beyond are zero.
  std::size_t TouchedObjects = 0;
};

}  // namespace talvenor
