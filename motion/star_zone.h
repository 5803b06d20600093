#pragma once
// The sampled star as a safe zone: the polygon whose corner in direction d is
// the centre plus the sampled safe distance of d times d's bearing, in the
// order of the directions. A corner at the centre (a distance of 0) pinches
// the polygon there.

#include <array>
#include <vector>

#include "motion/path.h"
#include "trial/trial_state.h"

namespace talvenor {

class TStarZone {
 public:
  /// The zone of the sweep's safe distances around Centre.
  TStarZone(double CentreX, double CentreY, const std::array<double, SafeDistEntries>& SafeDist);

  /// Whether the point lies strictly inside the polygon, or is the centre:
  /// decided exactly from the corners' exact values. The sector from the ray
  /// of direction d (included) to that of d + 1 (excluded) holds the triangle
  /// of the centre and the two corners; the sector from direction 360 back to
  /// direction 0 (360 points a hair short of a full turn) closes the ring.
  bool Contains(long double X, long double Y) const;

  /// The first travel at or after From (the travel of the zone's contact, at
  /// its centre) at which the path leaves the polygon; negative when it stays
  /// inside to its end. At the contact the client is at the centre: its path
  /// starts from there, inside when it heads into a sector whose two corners
  /// lie off the centre. Legs stands on the leg that holds From and moves on
  /// to the exit's.
  long double ExitTravel(TLegCursor& Legs, long double From) const;

  double CentreX = 0, CentreY = 0;
  std::array<double, DirectionCountValue + 1> Reach{};  ///< the sampled safe distance of direction d
  /// The corners rounded to extended, for drawing and for locating crossings.
  std::array<TPathPoint, DirectionCountValue + 1> Tips{};

 private:
  int SectorOf(long double Dx, long double Dy, long double FromX, long double FromY) const;
  bool InsideSector(int Sector, long double X, long double Y) const;
  // Where along the leg to E (a part of it) the path leaves the polygon,
  // starting at the centre on the contact's leg; negative when it stays in.
  long double ExitPart(const TDataPoint& From, const TDataPoint& E, bool FromCentre, std::vector<long double>& Splits) const;
};

}  // namespace talvenor
