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

void PlaceUniformObjects(std::span<TDataPoint> Objects, TRandomSource& Random) {
  for (TDataPoint& Object : Objects) {
    Object.X = static_cast<double>(Random.NextReal() * DataSpaceSize);
    Object.Y = static_cast<double>(Random.NextReal() * DataSpaceSize);
  }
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
