#pragma once
// The core's raster canvas as a Qt image, for display.

#include <QImage>

#include "drawing/canvas.h"

namespace talvenor {

/// A copy of the canvas's pixels ($BBGGRR) as an RGB32 image. Its pixels are
/// those of Into, the image it replaces, when Into has the canvas's size and
/// shares them with no other image: a map's new megabyte costs more in its
/// first writes than the copy itself.
QImage CanvasImage(const TCanvas& Canvas, QImage Into = {});

}  // namespace talvenor
