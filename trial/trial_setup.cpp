#include "trial/trial_setup.h"

#include <cmath>

#include "trial/number_text.h"
#include "trial/object_placer.h"
#include "trial/trial_errors.h"

namespace talvenor {
namespace {
constexpr long double QuerySpan = 80.0L;
constexpr long double QueryMargin = 10.0L;
}  // namespace

double StoreDouble(long double Value) {
  const double Stored = static_cast<double>(Value);
  if (std::isinf(Stored) && !std::isinf(Value)) throw EOverflow();
  return Stored;
}

void ReadRadius(TTrialState& State, std::string& RadiusText) {
  State.Radius = StoreDouble(StrToFloat(RadiusText));
  if (!(State.Radius >= 0)) {
    State.Radius = 0;
    RadiusText = IntToStr(0);
  }
}

void ReadObjectCount(TTrialState& State, std::string& ObjectCountText) {
  State.ObjectCount = StrToInt(ObjectCountText);
  if (State.ObjectCount > MaxObjects) {
    State.ObjectCount = MaxObjects;
    ObjectCountText = IntToStr(MaxObjects);
  }
}

// NextReal() * 100, formed in extended and stored as a double, is a word of 32
// bits times 100 (7 bits) times 2^-32: 39 significant bits, exact in double
// too, so the product is formed there, without the extended unit's stores.
constexpr double DataSpacePerWord = DataSpaceSize * 0x1p-32;

void PlaceUniformObjects(std::span<TDataPoint> Objects, TRandomSource& Random) {
  if (Objects.empty()) return;
  // The x words and the y words are two chains of their own, each two steps of
  // the generator at a time (the same words, found side by side):
  // state(k + 2) = M^2 state(k) + M + 1, modulo 2^32.
  const std::uint32_t Step = TRandomSource::Multiplier, TwoSteps = Step * Step, TwoStepsPlus = Step + 1U;
  std::uint32_t X = Random.NextWord();
  std::uint32_t Y = Random.NextWord();
  Objects[0] = {static_cast<double>(X) * DataSpacePerWord, static_cast<double>(Y) * DataSpacePerWord};
  for (std::size_t I = 1; I < Objects.size(); ++I) {
    X = X * TwoSteps + TwoStepsPlus;
    Y = Y * TwoSteps + TwoStepsPlus;
    Objects[I] = {static_cast<double>(X) * DataSpacePerWord, static_cast<double>(Y) * DataSpacePerWord};
  }
  Random.Seed(Y);
}

void PlaceObjectsAndQuery(TTrialState& State, TRandomSource& Random, const TObjectPlacer* Placer) {
  if (Placer != nullptr) State.ObjectCount = Placer->ObjectCount(State.ObjectCount);
  State.ClearObjects();
  const std::span<TDataPoint> Used(State.Objects.data(), static_cast<std::size_t>(State.UsedObjects()));
  if (Placer != nullptr)
    Placer->Place(Used, Random);
  else
    PlaceUniformObjects(Used, Random);
  if (const std::optional<TDataPoint> Fixed = Placer != nullptr ? Placer->Query() : std::nullopt) {
    State.QueryX = Fixed->X;
    State.QueryY = Fixed->Y;
    return;
  }
  State.QueryX = static_cast<double>(Random.NextReal() * QuerySpan + QueryMargin);
  State.QueryY = static_cast<double>(Random.NextReal() * QuerySpan + QueryMargin);
}

}  // namespace talvenor
