/*
 * Expands a ray into single probes, nearest first, using the shared travel table.
 */
#include "trial/trail_sink.h"

#include "trial/answer.h"
#include "trial/travel_samples.h"

namespace talvenor {

void TTrailSink::TrailRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count) {
  const auto& Samples = TravelSamples();
  // Count must not exceed SampleCount + 1, the table's length; zero or less hands over nothing.
  for (int K = 0; K < Count; ++K) TrailPixel(ProbeCoordinate(Cos, Samples[K], QueryX), ProbeCoordinate(Sin, Samples[K], QueryY));
}

}  // namespace talvenor
