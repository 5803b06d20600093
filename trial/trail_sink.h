#pragma once
// Where a sweep hands the trail: every probe position at which the answer
// equals the start answer, direction by direction, outwards from the query.

namespace talvenor {

class TTrailSink {
 public:
  virtual ~TTrailSink() = default;
  virtual void TrailPixel(double ProbeX, double ProbeY) = 0;
  /// The first Count probes of the ray along (Cos, Sin) from the query point,
  /// in order; by default each is handed to TrailPixel.
  virtual void TrailRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count);
  /// False for a sink that ignores every probe: a sweep then hands it none.
  virtual bool TakesTrail() const { return true; }
};

/// A sink that ignores the trail.
class TNoTrail final : public TTrailSink {
 public:
  void TrailPixel(double, double) override {}
  void TrailRay(long double, long double, double, double, int) override {}
  bool TakesTrail() const override { return false; }
};

}  // namespace talvenor
