#pragma once
// Where overlays over the map put a data position: the map's mapping without
// its truncation to whole pixels, so antialiased figures sit where they belong.

#include <QPointF>

#include "drawing/map.h"

namespace talvenor {

/// Data (X, Y) in the map's pixel coordinates: (X * 5, 500 - Y * 5).
inline QPointF MapPoint(double X, double Y) { return {X * MapScale, MapSize - Y * MapScale}; }

/// A data length in map pixels.
inline double MapLength(double Length) { return Length * MapScale; }

}  // namespace talvenor
