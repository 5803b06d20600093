#pragma once
// The circles that can bound a trial's safe region: the clipping circle of
// radius MaxTravel around the query point, the circles of the objects in the
// answer that can cut it, and those of the objects outside the answer whose
// discs meet the clipping disc.

#include <optional>
#include <span>
#include <vector>

#include "geometry/circle_kernel.h"
#include "geometry/object_grid.h"
#include "region/outside_neighbours.h"
#include "trial/trial_state.h"

namespace talvenor {

/// One circle of the region: the region lies inside it (Inside: the clipping
/// circle and the circles of the answer) or outside it.
struct TRegionCircle {
  TCircle Circle;
  int Object = -1;      ///< its object; -1 for the clipping circle
  bool Inside = true;
  TCircleRelation ToClip = TCircleRelation::Nested;  ///< how it lies against the clipping circle
};

/// A circle next to another: its index and how the two lie.
struct TNeighbour {
  int Circle = 0;
  TCircleRelation Relation = TCircleRelation::Crossing;
};

class TRegionCircles {
 public:
  /// The circles of State; Empty() when the query point lies in no region
  /// (outside a disc of the answer, inside a disc outside it).
  explicit TRegionCircles(const TTrialState& State, TNeighbourSearch Search = TNeighbourSearch::Cheaper);

  bool Empty() const { return NoRegion; }
  int Count() const { return static_cast<int>(Circles.size()); }
  const TRegionCircle& operator[](int C) const { return Circles[C]; }
  const TTrialState& State() const { return Trial; }
  /// Whether any circle of the answer takes part (then the region has no holes).
  bool AnswerCuts() const { return !InCircles.empty(); }
  const std::vector<int>& OutsideCircles() const { return OutCircles; }
  /// The least gap |d - r| from the query point to an object's circle, or
  /// MaxTravel when that is less, rounded once.
  double ClearanceOfQuery() const { return Grid.ClearanceAt(Trial.QueryX, Trial.QueryY); }
  const std::vector<int>& InsideCircles() const { return InCircles; }
  /// Appends to Objects the objects that lie on circle C (in no set order).
  void AddObjectsOn(int C, std::vector<int>& Objects) const;
  /// Whether a circle was left out for another of the same centre: then a
  /// lone circle may carry more objects than its own.
  bool LeftOutSharedCentres() const { return SharedCentresLeftOut; }

  /// The circles that cross or touch circle C; the list lasts only until the
  /// next call. For a circle outside the answer, of the others outside
  /// it only those that can end an arc of it (outside_neighbours.h): the
  /// same list less the circles that never meet it on the boundary, in the
  /// same order.
  std::span<const TNeighbour> Neighbours(int C) const;

  /// The neighbours among the circles outside the answer, indexed as
  /// OutsideCircles(); built when first asked.
  const TOutsideNeighbours& OutsideGraph() const;
  /// Counts work done (or about to be done) over the grid: visits of
  /// circles near another. Past the graph's cost, the graph answers.
  void AddGridWork(long long Visits) const { GridWork += Visits; }
  /// Whether the neighbours among the circles outside the answer should come from OutsideGraph().
  bool UseGraph() const;

  /// Calls Visit(C) for every circle outside the answer whose centre may lie
  /// in [MinX, MaxX] x [MinY, MaxY] (all that do, and some more).
  template <typename TVisit>
  void ForEachOutsideNear(long double MinX, long double MaxX, long double MinY, long double MaxY, TVisit&& Visit) const {
    Grid.ForEachNear(MinX, MaxX, MinY, MaxY, [&](int Object) {
      const int C = CircleOfObject[Object];
      if (C > 0 && !Circles[C].Inside) Visit(C);
    });
  }

 private:
  void AddHullCorners(std::vector<int>& InAnswer);
  void DropCoveredDiscs();
  void AddCorner(int Object);

  const TTrialState& Trial;
  TNeighbourSearch Search;
  bool NoRegion = false;
  std::vector<TRegionCircle> Circles;  // 0: the clipping circle
  std::vector<int> CircleOfObject;     // -1: takes no part
  std::vector<int> InCircles, OutCircles;
  std::vector<int> ClipNeighbours;     // circles crossing or touching the clipping circle
  TObjectGrid Grid;
  // The lists kept, one after another (one allocation a trial, not one a
  // circle), and each circle's place there; Begin -1 until it is found.
  struct TKeptList {
    int Begin = -1, End = -1;
  };
  mutable std::vector<TNeighbour> KeptNeighbours;
  mutable std::vector<TKeptList> KeptList;
  mutable std::vector<TNeighbour> LongNeighbours;  // the last long list, not kept
  mutable std::optional<TOutsideNeighbours> Graph;
  mutable long long GridWork = 0;
  std::vector<int> OutsideIndex;  // of each circle: its place in OutCircles, -1 for none
  mutable std::vector<int> GridRank;  // of each circle outside the answer: where the grid visits it
  mutable std::vector<int> ObjectsByCentre;  // all objects by centre, once a cell is found crowded
  mutable std::vector<int> GraphNear;  // kept across calls: one allocation a trial
  bool SharedCentresLeftOut = false;
};

}  // namespace talvenor
