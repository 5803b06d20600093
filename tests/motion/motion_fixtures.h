#pragma once
// Scenes shared by the motion tests: hand-placed objects and paths, and whole
// seeded trials as the trial procedure places them.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "motion/path.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"
#include "trial/trial_setup.h"

namespace talvenor::testing_motion {

/// A seeded uniform trial of a table of cases.
struct TTrialCase {
  std::uint32_t Seed;
  int Objects;
  double Radius;
};

inline std::unique_ptr<TTrialState> Scene(double Radius, std::initializer_list<TDataPoint> Objects, double QueryX = 50,
                                          double QueryY = 50) {
  auto State = std::make_unique<TTrialState>();
  State->Radius = Radius;
  for (const TDataPoint& Object : Objects) State->Objects[State->ObjectCount++] = Object;
  State->QueryX = QueryX;
  State->QueryY = QueryY;
  ComputeStartSignature(*State);
  return State;
}

/// A polyline through the vertices, the travel being the lengths of its legs.
inline TPath Polyline(std::initializer_list<TDataPoint> Vertices) {
  TPath Path;
  for (const TDataPoint& Vertex : Vertices) {
    if (!Path.Vertices.empty()) {
      const long double Dx = static_cast<long double>(Vertex.X) - Path.Vertices.back().X;
      const long double Dy = static_cast<long double>(Vertex.Y) - Path.Vertices.back().Y;
      Path.Travel.push_back(Path.Travel.back() + std::sqrt(Dx * Dx + Dy * Dy));
    } else {
      Path.Travel.push_back(0);
    }
    Path.Vertices.push_back(Vertex);
  }
  Path.Length = static_cast<double>(Path.Travel.back());
  Path.Travel.back() = Path.Length;
  return Path;
}

/// The ideal answer at a point, one flag per object, decided in extended.
inline std::vector<bool> AnswerAt(const TTrialState& State, long double X, long double Y) {
  std::vector<bool> Answer(static_cast<std::size_t>(State.UsedObjects()));
  const long double R = State.Radius;
  for (int I = 0; I < State.UsedObjects(); ++I) {
    const long double Dx = X - State.Objects[I].X, Dy = Y - State.Objects[I].Y;
    Answer[static_cast<std::size_t>(I)] = Dx * Dx + Dy * Dy < R * R;
  }
  return Answer;
}

}  // namespace talvenor::testing_motion
