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

/// The overlays' names, in the order they are painted.
inline const QString RegionOverlayName = QStringLiteral("1 region");
inline const QString TrackOverlayName = QStringLiteral("2 track");

/// Data (X, Y) in the map's pixel coordinates: (X * 5, 500 - Y * 5).
inline QPointF MapPoint(double X, double Y) { return {X * MapScale, MapSize - Y * MapScale}; }

/// A data length in map pixels.
inline double MapLength(double Length) { return Length * MapScale; }

/// The region's outline, holes too, and a ring around each guard object of Trial.
TOverlayPainter SafeRegionOverlay(const TSafeRegion& Region, const TTrialState& Trial);

/// The same for the cell of a kNN trial.
TOverlayPainter NearestCellOverlay(const TNearestCell& Cell, const TTrialState& Trial);

/// The track's path, then the exact client's contacts along it.
TOverlayPainter TrackOverlay(std::shared_ptr<const TTrack> Track);

}  // namespace talvenor
