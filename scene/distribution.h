#pragma once
// Object sets beyond the window's uniform one: clusters of normal deviates and
// a skew towards the origin corner. Every number comes from the trial's random
// source and the processor's extended arithmetic, so a seed gives the same
// objects on every machine and with any number of threads.

#include <memory>
#include <stdexcept>
#include <string_view>

#include "trial/object_placer.h"

namespace talvenor {

/// A distribution text that names no distribution.
class EDistributionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// Two independent standard normal deviates.
struct TNormalPair {
  long double First = 0;
  long double Second = 0;
};

/// Box-Muller on two draws U1, U2: sqrt(-2 ln(1 - U1)) times the cosine and
/// the sine of 2 pi U2, with the processor's fyl2x, fcos and fsin in extended
/// precision (1 - U1 is exact and never 0).
TNormalPair NormalPair(TRandomSource& Random);

/// Today's placement, as a trial without a placer does it.
class TUniformPlacer final : public TObjectPlacer {
 public:
  void Place(std::span<TDataPoint> Objects, TRandomSource& Random) const override;
};

/// Count centres uniform in the data space (x then y, each NextReal() * 100);
/// then per object a centre, the floor of NextReal() * Count, and a normal pair
/// around it with standard deviation Spread in each coordinate, drawn again
/// (around the same centre) until both stored coordinates lie in [0, 100).
class TClusterPlacer final : public TObjectPlacer {
 public:
  static constexpr int MaxClusters = MaxObjects;
  static constexpr double MaxSpread = 100;
  /// Count from 1 to MaxClusters, Spread from 0 to MaxSpread.
  TClusterPlacer(int Count, double Spread);
  void Place(std::span<TDataPoint> Objects, TRandomSource& Random) const override;

 private:
  int Count;
  long double Spread;
};

/// Each coordinate 100 u^Power for its own draw u, crowding towards (0, 0) as
/// the power grows; the mean coordinate is 100 / (Power + 1).
class TSkewedPlacer final : public TObjectPlacer {
 public:
  /// Below this a coordinate could round up to 100, outside the data space.
  static constexpr double MinPower = 0.01;
  static constexpr double MaxPower = 100;
  explicit TSkewedPlacer(double Power);
  void Place(std::span<TDataPoint> Objects, TRandomSource& Random) const override;

 private:
  long double Power;
};

/// "uniform", "clusters:K:S" or "skewed:A", numbers with a '.' decimal point;
/// EDistributionError naming what is wrong otherwise.
std::shared_ptr<const TObjectPlacer> ParseDistribution(std::string_view Text);

}  // namespace talvenor
