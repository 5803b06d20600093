#pragma once
// The trail on the map: a blue pixel for every probe the sweep hands over.

#include "drawing/canvas.h"
#include "drawing/map.h"
#include "trial/trail_sink.h"

namespace talvenor {

class TMapTrail final : public TTrailSink {
 public:
  /// Literal computes every probe in extended and sets its pixel; Composed sets
  /// the same pixels, working most probes out in double.
  explicit TMapTrail(TCanvas& Map, TMapDrawing Drawing = TMapDrawing::Composed) : Map(Map), Drawing(Drawing) {}
  void TrailPixel(double ProbeX, double ProbeY) override { DrawTrailPixel(Map, ProbeX, ProbeY); }
  /// A ray's pixels move monotonically across the map, so once it has left the
  /// map it never returns: the rest of its probes are not drawn.
  void TrailRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count) override;

 private:
  void LiteralRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count);
  TCanvas& Map;
  TMapDrawing Drawing;
};

}  // namespace talvenor
