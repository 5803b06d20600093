#pragma once
// The explorer's scene as the user edits it: the objects, the radius, the
// query point and which costly parts are wanted. Every edit makes a new
// generation; a scene computed for an older generation is out of date.

#include <cstdint>
#include <optional>

#include "explorer/explorer_scene.h"
#include "trial/trial_state.h"

namespace talvenor {

/// The radius slider's range: a log scale from MinExplorerRadius to MaxExplorerRadius.
inline constexpr double MinExplorerRadius = 0.01;
inline constexpr double MaxExplorerRadius = 100;

/// A position of a slider of Steps steps on the log scale, and back.
double RadiusAtSlider(int Position, int Steps);
int SliderAtRadius(double Radius, int Steps);

class TExplorerModel {
 public:
  /// The objects, radius and query point of a trial, and the random source as
  /// it left the trial (for the track).
  TExplorerModel(const TTrialState& Trial, TRandomSource TrackRandom);

  const TExplorerInput& Input() const { return Current; }
  std::uint64_t Generation() const { return Count; }
  /// Counts the edits of the objects and the radius only: what a picture of
  /// the objects and their circles depends on.
  std::uint64_t SceneryGeneration() const { return SceneryCount; }

  /// Moves the query point, kept inside the data space.
  void SetQuery(TDataPoint Query);
  /// Moves one object, kept inside the data space.
  void MoveObject(int Object, TDataPoint To);
  void SetRadius(double Radius);
  /// Asks for a costly part of the scene, or leaves it out.
  void SetPart(TScenePart Part, bool Wanted);

  /// The object nearest to At within Reach, if any (the lowest index of equals).
  std::optional<int> ObjectNear(TDataPoint At, double Reach) const;

 private:
  void Changed() { ++Count; }
  void SceneryChanged() {
    ++SceneryCount;
    Changed();
  }

  TExplorerInput Current;
  std::uint64_t Count = 1;
  std::uint64_t SceneryCount = 1;
};

}  // namespace talvenor
