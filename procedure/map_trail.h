#pragma once
// The trail on the map: a blue pixel for every probe the sweep hands over.

#include "drawing/canvas.h"
#include "drawing/map.h"
#include "drawing/pixel_set.h"
#include "trial/trail_sink.h"
#include "trial/travel_samples.h"

namespace talvenor {

class TMapTrail final : public TTrailSink {
 public:
  /// Literal computes every probe in extended and sets its pixel at once;
  /// Composed works most probes out in double and gathers the pixels, which
  /// are all blue and drawn over nothing else, to set each once at the end.
  explicit TMapTrail(TCanvas& Map, TMapDrawing Drawing = TMapDrawing::Composed)
      : Map(Map), Drawing(Drawing), Pixels(Map.Width(), Map.Height()), Samples(TravelSamples().data()) {}
  TMapTrail(const TMapTrail&) = delete;
  TMapTrail& operator=(const TMapTrail&) = delete;
  /// Sets the gathered pixels, also when a sweep ends with an error.
  ~TMapTrail() override { Finish(); }

  void TrailPixel(double ProbeX, double ProbeY) override { DrawTrailPixel(Map, ProbeX, ProbeY); }
  /// A ray's pixels move monotonically across the map, so once it has left the
  /// map it never returns: the rest of its probes are not drawn.
  void TrailRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count) override;
  /// Sets the pixels gathered so far on the map.
  void Finish();

 private:
  void LiteralRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count);
  TCanvas& Map;
  TMapDrawing Drawing;
  TPixelSet Pixels;
  const double* Samples;  ///< the travels of samples 0 to SampleCount
};

}  // namespace talvenor
