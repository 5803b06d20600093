#pragma once
// Figures laid over the map: the exact safe region and a client's track. They
// are painted antialiased in colours the map never uses, where the data puts
// them (the map's mapping without its truncation to whole pixels), and never
// enter the map's bitmap.

#include <QPointF>
#include <QString>
#include <memory>

#include "app/image_view.h"
#include "drawing/map.h"
#include "motion/track.h"
#include "region/knn_cell.h"
#include "region/safe_region.h"
#include "trial/trial_state.h"

namespace talvenor {

/// The overlays' names, in the order they are painted: the region last, on top
/// of everything, as the smallest figure.
inline const QString TrackOverlayName = QStringLiteral("1 track");
inline const QString RegionOverlayName = QStringLiteral("2 region");

/// A region whose outline spans fewer map pixels than this either way is
/// also marked by a ring around it, which the eye finds under the query circle.
inline constexpr double SmallRegionPixels = 40;
/// The ring's radius in pixels, from the middle of the region's extent.
inline constexpr double SmallRegionRingPixels = 24;

/// Data (X, Y) in the map's pixel coordinates: (X * 5, 500 - Y * 5).
inline QPointF MapPoint(double X, double Y) { return {X * MapScale, MapSize - Y * MapScale}; }

/// A data length in map pixels.
inline double MapLength(double Length) { return Length * MapScale; }

/// The region's outline, holes too, and a ring around each guard object of
/// Trial, each over a white halo; a small region also gets its ring.
TOverlayPainter SafeRegionOverlay(const TSafeRegion& Region, const TTrialState& Trial);

/// The same for a kNN trial's order-K cell: its outline and its guards.
TOverlayPainter NearestCellOverlay(const TNearestCell& Cell, const TTrialState& Trial);

/// The track's path with its start (a square) and end (a cross) marked, then
/// the exact client's contacts along it.
TOverlayPainter TrackOverlay(std::shared_ptr<const TTrack> Track);

}  // namespace talvenor
