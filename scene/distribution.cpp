/*
 * Places a trial's objects uniformly, in normal clusters or skewed towards the origin, and turns a
 * distribution text into the matching placer. The parser checks a text's shape, while the placer
 * constructors check the ranges, so both kinds of mistake arrive as EDistributionError. Placers
 * keep only their parameters and take their randomness from the source passed to Place, so the
 * order and number of draws decide the objects a seed gives.
 */
#include "scene/distribution.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "trial/extended_math.h"

namespace talvenor {
namespace {

constexpr long double TwoPi = 2 * PiExtended;

bool InDataSpace(const TDataPoint& Point) {
  return Point.X >= 0 && Point.X < DataSpaceSize && Point.Y >= 0 && Point.Y < DataSpaceSize;
}

// The fields of a distribution text between its colons.
std::vector<std::string_view> Fields(std::string_view Text) {
  // Never empty, so callers may read the first field unchecked. A trailing colon adds an empty
  // field: "uniform:" gives two fields and is refused.
  std::vector<std::string_view> Result;
  for (;;) {
    const std::size_t Colon = Text.find(':');
    Result.push_back(Text.substr(0, Colon));
    if (Colon == std::string_view::npos) return Result;
    Text.remove_prefix(Colon + 1);
  }
}

template <typename TNumber>
bool ReadWhole(std::string_view Field, TNumber& Value) {
  const char* End = Field.data() + Field.size();
  const auto [Stop, Error] = std::from_chars(Field.data(), End, Value);
  // from_chars stops at the first character it can't use, so "8.5" read as an int stops at the
  // point and fails here; overflow sets Error.
  return !Field.empty() && Error == std::errc() && Stop == End;
}

}  // namespace

TNormalPair NormalPair(TRandomSource& Random) {
  // Separate statements fix which draw sets the length and which the angle.
  const long double U1 = Random.NextReal();
  const long double U2 = Random.NextReal();
  const long double Length = std::sqrt(-2.0L * ProcessorLn(1.0L - U1));
  const long double Angle = TwoPi * U2;
  return {Length * ProcessorCos(Angle), Length * ProcessorSin(Angle)};
}

void TUniformPlacer::Place(std::span<TDataPoint> Objects, TRandomSource& Random) const {
  PlaceUniformObjects(Objects, Random);
}

TClusterPlacer::TClusterPlacer(int Count, double Spread) : Count(Count), Spread(Spread) {
  if (Count < 1 || Count > MaxClusters) throw EDistributionError("the cluster count must lie from 1 to 5000");
  // Written as a negated range so that NaN, which from_chars accepts, fails too.
  if (!(Spread >= 0 && Spread <= MaxSpread)) throw EDistributionError("the cluster spread must lie from 0 to 100");
}

void TClusterPlacer::Place(std::span<TDataPoint> Objects, TRandomSource& Random) const {
  std::vector<TDataPoint> Centres(static_cast<std::size_t>(Count));
  PlaceUniformObjects(Centres, Random);
  for (TDataPoint& Object : Objects) {
    // u * Count is exact in extended (32 by at most 13 bits), so it lies below Count.
    const auto Chosen = static_cast<std::size_t>(Random.NextReal() * Count);
    const TDataPoint& Centre = Centres[Chosen];
    // Tests the rounded doubles, since a sum just below 100 may round to 100. Each retry uses two
    // more draws, shifting those of later objects.
    do {
      const TNormalPair Deviates = NormalPair(Random);
      Object.X = static_cast<double>(Centre.X + Spread * Deviates.First);
      Object.Y = static_cast<double>(Centre.Y + Spread * Deviates.Second);
    } while (!InDataSpace(Object));
  }
}

TSkewedPlacer::TSkewedPlacer(double Power) : Power(Power) {
  if (!(Power >= MinPower && Power <= MaxPower)) throw EDistributionError("the skew power must lie from 0.01 to 100");
}

void TSkewedPlacer::Place(std::span<TDataPoint> Objects, TRandomSource& Random) const {
  auto Coordinate = [&] {
    const long double U = Random.NextReal();
    // Zero is answered without taking a power. With Power 3, a draw of 0.5 gives 100 * 0.125 =
    // 12.5.
    return U == 0 ? 0.0 : static_cast<double>(DataSpaceSize * ProcessorPow(U, Power));
  };
  for (TDataPoint& Object : Objects) {
    Object.X = Coordinate();
    Object.Y = Coordinate();
  }
}

std::shared_ptr<const TObjectPlacer> ParseDistribution(std::string_view Text) {
  const std::vector<std::string_view> Parts = Fields(Text);
  const std::string Quoted = "'" + std::string(Text) + "'";
  if (Parts[0] == "uniform") {
    if (Parts.size() != 1) throw EDistributionError("uniform takes no numbers, not " + Quoted);
    return std::make_shared<TUniformPlacer>();
  }
  if (Parts[0] == "clusters") {
    int Count = 0;
    double Spread = 0;
    // The size test comes first because it guards the indexing after it.
    if (Parts.size() != 3 || !ReadWhole(Parts[1], Count) || !ReadWhole(Parts[2], Spread))
      throw EDistributionError("clusters needs a whole count and a spread, as in clusters:8:2.5, not " + Quoted);
    return std::make_shared<TClusterPlacer>(Count, Spread);
  }
  if (Parts[0] == "skewed") {
    double Power = 0;
    if (Parts.size() != 2 || !ReadWhole(Parts[1], Power))
      throw EDistributionError("skewed needs a power, as in skewed:3, not " + Quoted);
    return std::make_shared<TSkewedPlacer>(Power);
  }
  throw EDistributionError("the distribution is uniform, clusters:K:S or skewed:A, not " + Quoted);
}

}  // namespace talvenor
