#pragma once
// The core's raster canvas as a Qt image, for display.

#include <QImage>

#include "drawing/canvas.h"

namespace talvenor {

/// A copy of the canvas's pixels ($BBGGRR) as an RGB32 image.
QImage CanvasImage(const TCanvas& Canvas);

}  // namespace talvenor
