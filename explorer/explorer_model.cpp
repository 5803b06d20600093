/*
 * Holds the scene's input and counts its edits, so that a result can be matched to the input it
 * was computed from. Setters store the value first and then raise the general count; moving an
 * object or changing the radius raises the scenery count too.
 */
#include "explorer/explorer_model.h"

#include <algorithm>
#include <cmath>

namespace talvenor {
namespace {

TDataPoint InDataSpace(TDataPoint Point) {
  return {std::clamp(Point.X, 0.0, DataSpaceSize), std::clamp(Point.Y, 0.0, DataSpaceSize)};
}

}  // namespace

// Equal steps multiply the radius by equal factors: position 50 of 100 gives 0.01 * 10000^0.5 = 1.
// Steps must be positive.
double RadiusAtSlider(int Position, int Steps) {
  const double Fraction = static_cast<double>(std::clamp(Position, 0, Steps)) / Steps;
  return MinExplorerRadius * std::pow(MaxExplorerRadius / MinExplorerRadius, Fraction);
}

// Clamped first, so a radius of 0 never reaches the logarithm. Radius 1 with 100 steps gives back
// 50.
int SliderAtRadius(double Radius, int Steps) {
  const double Clamped = std::clamp(Radius, MinExplorerRadius, MaxExplorerRadius);
  const double Fraction = std::log(Clamped / MinExplorerRadius) / std::log(MaxExplorerRadius / MinExplorerRadius);
  return static_cast<int>(std::lround(Fraction * Steps));
}

TExplorerModel::TExplorerModel(const TTrialState& Trial, TRandomSource TrackRandom) {
  Current.Objects.assign(Trial.Objects.begin(), Trial.Objects.begin() + Trial.UsedObjects());
  Current.Radius = Trial.Radius;
  Current.Query = {Trial.QueryX, Trial.QueryY};
  Current.TrackRandom = TrackRandom;
}

void TExplorerModel::SetQuery(TDataPoint Query) {
  Current.Query = InDataSpace(Query);
  Changed();
}

// An index out of range, negative ones included, throws from at() before any count is raised.
void TExplorerModel::MoveObject(int Object, TDataPoint To) {
  Current.Objects.at(static_cast<std::size_t>(Object)) = InDataSpace(To);
  SceneryChanged();
}

void TExplorerModel::SetRadius(double Radius) {
  Current.Radius = std::max(0.0, Radius);
  SceneryChanged();
}

void TExplorerModel::SetPart(TScenePart Part, bool Wanted) {
  Current.*Part = Wanted;
  Changed();
}

std::optional<int> TExplorerModel::ObjectNear(TDataPoint At, double Reach) const {
  std::optional<int> Nearest;
  double Best = Reach;
  for (std::size_t I = 0; I < Current.Objects.size(); ++I) {
    const double Distance = std::hypot(Current.Objects[I].X - At.X, Current.Objects[I].Y - At.Y);
    // The first object may lie exactly at Reach; after that only a strictly smaller distance
    // replaces it, so equals keep the lowest index.
    if (Distance <= Best && (!Nearest || Distance < Best)) {
      Nearest = static_cast<int>(I);
      Best = Distance;
    }
  }
  return Nearest;
}

}  // namespace talvenor
