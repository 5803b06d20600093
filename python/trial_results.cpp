/*
 * Turns a trial's kept state into Python dictionaries of numpy columns: its boundary per
 * direction, its region and a track run from it. RegionDict picks the computation by the kind of
 * query, but both branches fill the same TArcColumns and end in FiguresDict, so callers see the
 * same keys either way. The region and track work runs with the interpreter's lock released and
 * uses C++ values only; arrays, lists and dictionaries are built once the lock is back. The trial
 * is only read, so the functions can be called repeatedly and in any order.
 */
#include "python/trial_results.h"

#include <limits>

#include "cli/cli_options.h"
#include "motion/track_report.h"
#include "python/python_arrays.h"
#include "region/knn_cell.h"
#include "region/region_range.h"
#include "region/safe_region.h"
#include "trial/star_polygon.h"
#include "trial/exact_boundary.h"
#include "trial/extended_math.h"
#include "trial/knn_answer.h"

namespace talvenor {

py::dict ExactDict(const TTrialState& State) {
  const TPerDirection<TBoundary> Boundaries = ExactBoundaries(State);
  std::vector<double> Distance;
  std::vector<int> Object;
  py::list Events;
  for (const TBoundary& Boundary : Boundaries) {
    Distance.push_back(Boundary.Distance);
    Object.push_back(Boundary.Object);
    Events.append(BoundaryEventName(Boundary.Event));
  }
  py::dict Out;
  Out["distance"] = VectorArray<double>(Distance);
  Out["object"] = VectorArray<std::int64_t>(Object);
  Out["event"] = Events;
  return Out;
}

namespace {

// The columns of a region's boundary pieces, one entry per piece.
struct TArcColumns {
  std::vector<int> Loop, Hole, Object;
  std::vector<double> CentreX, CentreY, Radius, StartAngle, Sweep, StartX, StartY, EndX, EndY;

  py::dict Dict() const {
    py::dict Arcs;
    Arcs["loop"] = VectorArray<std::int64_t>(Loop);
    Arcs["hole"] = VectorArray<bool>(Hole);
    Arcs["object"] = VectorArray<std::int64_t>(Object);
    Arcs["centre_x"] = VectorArray<double>(CentreX);
    Arcs["centre_y"] = VectorArray<double>(CentreY);
    Arcs["radius"] = VectorArray<double>(Radius);
    Arcs["start_angle"] = VectorArray<double>(StartAngle);
    Arcs["sweep"] = VectorArray<double>(Sweep);
    Arcs["start_x"] = VectorArray<double>(StartX);
    Arcs["start_y"] = VectorArray<double>(StartY);
    Arcs["end_x"] = VectorArray<double>(EndX);
    Arcs["end_y"] = VectorArray<double>(EndY);
    return Arcs;
  }
};

py::dict FiguresDict(double Area, double Perimeter, int Holes, double Clearance, double Star,
                     const std::vector<int>& Guards, const TArcColumns& Arcs,
                     const std::vector<std::vector<TDataPoint>>& Lines) {
  py::list Polylines;
  // A list of separate arrays, since the lines differ in length.
  for (const auto& Line : Lines) Polylines.append(PointsArray(Line.data(), Line.size()));
  py::dict Out;
  Out["area"] = Area;
  Out["perimeter"] = Perimeter;
  Out["holes"] = Holes;
  Out["clearance"] = Clearance;
  Out["star_area"] = Star;
  Out["guards"] = VectorArray<std::int64_t>(Guards);
  Out["arcs"] = Arcs.Dict();
  Out["polylines"] = Polylines;
  return Out;
}

// A kNN trial's region is its order-K cell: one loop of bisector segments
// (object: the outside object the segment keeps out; no centre, radius or
// angles) and arcs of the reach circle around the query point.
py::dict NearestCellDict(const TTrialState& State, double MaxStep) {
  // Declared outside the block below so that the results outlive the released lock.
  TNearestCell Cell;
  std::vector<std::vector<TDataPoint>> Lines;
  double Star = 0;
  {
    py::gil_scoped_release Release;
    Cell = ComputeNearestCell(State);
    Lines = CellPolylines(Cell, State.QueryX, State.QueryY, MaxStep);
    Star = StarArea(State);
  }
  // Fills the columns that have no meaning for a straight segment, keeping them aligned with the
  // rest.
  constexpr double None = std::numeric_limits<double>::quiet_NaN();
  TArcColumns Arcs;
  for (const TCellPiece& Piece : Cell.Boundary) {
    // The cell is a single loop and never a hole, hence the constants here and the hole count of 0
    // passed below.
    Arcs.Loop.push_back(0);
    Arcs.Hole.push_back(false);
    // An arc belongs to the reach circle and to no object, which -1 marks.
    Arcs.Object.push_back(Piece.Arc ? -1 : Piece.Far);
    // The direction from the query point to P in radians. The subtraction is done in long double
    // and rounded to double only at the end.
    const auto Angle = [&](const TDataPoint& P) {
      return static_cast<double>(ProcessorAtan2(static_cast<long double>(P.Y) - State.QueryY,
                                                static_cast<long double>(P.X) - State.QueryX));
    };
    double Sweep = None;
    if (Piece.Arc) {
      Sweep = Angle(Piece.To) - Angle(Piece.From);  // counter-clockwise, as the boundary runs
      // Atan2 jumps from pi to -pi, so an arc across that line gets a negative difference: from
      // 3.0 to -3.0 gives -6.0, corrected to about 0.283. Equal angles give 0 and become a full
      // turn, so a boundary that is the whole circle keeps its sweep.
      if (Sweep <= 0) Sweep += 2 * 3.14159265358979323846;
    }
    Arcs.CentreX.push_back(Piece.Arc ? State.QueryX : None);
    Arcs.CentreY.push_back(Piece.Arc ? State.QueryY : None);
    Arcs.Radius.push_back(Piece.Arc ? MaxTravel : None);
    Arcs.StartAngle.push_back(Piece.Arc ? Angle(Piece.From) : None);
    Arcs.Sweep.push_back(Sweep);
    Arcs.StartX.push_back(Piece.From.X);
    Arcs.StartY.push_back(Piece.From.Y);
    Arcs.EndX.push_back(Piece.To.X);
    Arcs.EndY.push_back(Piece.To.Y);
  }
  return FiguresDict(Cell.Area, Cell.Perimeter, 0, Cell.Clearance, Star, Cell.Guards, Arcs, Lines);
}

}  // namespace

py::dict RegionDict(const TTrialState& State, double MaxStep) {
  // Written as a negation so that NaN is refused too; MaxStep <= 0 would let it through. Standing
  // before the branch, it covers both kinds of region.
  if (!(MaxStep > 0)) throw py::value_error("step must be positive");
  if (IsNearestQuery(State)) return NearestCellDict(State, MaxStep);
  TSafeRegion Region;
  std::vector<std::vector<TDataPoint>> Lines;
  double Star = 0;
  {
    py::gil_scoped_release Release;
    Region = ComputeBoundedSafeRegion(State);
    Lines = RegionPolylines(Region, MaxStep);
    Star = StarArea(State);
  }
  TArcColumns Arcs;
  // Pieces go out loop by loop in their stored order, so a caller can split the columns where the
  // loop number changes: loops of 3 and 2 arcs give 0, 0, 0, 1, 1.
  for (std::size_t L = 0; L < Region.Loops.size(); ++L)
    for (const TRegionArc& Arc : Region.Loops[L].Arcs) {
      Arcs.Loop.push_back(static_cast<int>(L));
      Arcs.Hole.push_back(Region.Loops[L].Hole);
      Arcs.Object.push_back(Arc.Object);
      Arcs.CentreX.push_back(Arc.Centre.X);
      Arcs.CentreY.push_back(Arc.Centre.Y);
      Arcs.Radius.push_back(Arc.Radius);
      Arcs.StartAngle.push_back(Arc.StartAngle);
      Arcs.Sweep.push_back(Arc.Sweep);
      Arcs.StartX.push_back(Arc.Start.X);
      Arcs.StartY.push_back(Arc.Start.Y);
      Arcs.EndX.push_back(Arc.End.X);
      Arcs.EndY.push_back(Arc.End.Y);
    }
  return FiguresDict(Region.Area, Region.Perimeter, Region.Holes, Region.Clearance, Star, Region.Guards, Arcs, Lines);
}

// Runs a track from the finished trial, with the command line's parser reading the track's
// options. Study refers into Options, which therefore has to live to the end of the function.
py::dict TrackDict(const TTrialRecord& Record, const std::vector<std::string>& Arguments) {
  const TCliOptions Options = ParseCliOptions(Arguments);
  if (!Options.Track) throw TUsageError("a track needs its kind");
  const TTrackStudy& Study = *Options.Track;
  TTrack Track;
  std::string Moves;
  {
    py::gil_scoped_release Release;
    // The whole track (its path and events), and the moves as a study writes
    // them from the same runs.
    Track = RunTrack(*Record.State, Record.RandomAfterTrial, Study.Settings);
    Moves = TMovesOutput(Options.Track).Header() + '\n' + TMovesOutput::LinesOf(Record, Track);
  }
  std::vector<double> Travel(Track.Path.Travel.begin(), Track.Path.Travel.end());
  std::vector<double> EventTravel;
  std::vector<int> EventObject;
  std::vector<bool> Enters;
  for (const TAnswerEvent& Event : Track.Events) {
    EventTravel.push_back(static_cast<double>(Event.Travel));
    EventObject.push_back(Event.Object);
    Enters.push_back(Event.Enters);
  }
  py::dict Contacts, Wrong;
  // Each strategy gets an entry in both dictionaries; one without contacts has an array of shape
  // (0, 3), so callers need not test for a missing key.
  for (TStrategy Strategy : Strategies) {
    const TStrategyRun& Run = Track.Run(Strategy);
    py::array_t<double> Array({static_cast<py::ssize_t>(Run.Contacts.size()), py::ssize_t{3}});
    auto Out = Array.mutable_unchecked<2>();
    for (std::size_t K = 0; K < Run.Contacts.size(); ++K) {
      const auto Row = static_cast<py::ssize_t>(K);
      // The columns are travel, x and y, with travel narrowed to the array's float64.
      Out(Row, 0) = static_cast<double>(Run.Contacts[K].Travel);
      Out(Row, 1) = Run.Contacts[K].X;
      Out(Row, 2) = Run.Contacts[K].Y;
    }
    Contacts[StrategyName(Strategy)] = Array;
    Wrong[StrategyName(Strategy)] = static_cast<double>(Run.WrongLength);
  }
  py::dict Events;
  Events["travel"] = VectorArray<double>(EventTravel);
  Events["object"] = VectorArray<std::int64_t>(EventObject);
  Events["enters"] = VectorArray<bool>(Enters);
  py::dict Out;
  Out["kind"] = PathKindName(Study.Settings.Kind);
  Out["length"] = Track.Path.Length;
  // Vertices and travel are separate arrays, both taken from the track's path.
  Out["vertices"] = PointsArray(Track.Path.Vertices.data(), Track.Path.Vertices.size());
  Out["travel"] = VectorArray<double>(Travel);
  Out["events"] = Events;
  Out["contacts"] = Contacts;
  Out["wrong_length"] = Wrong;
  Out["moves"] = Moves;
  return Out;
}

}  // namespace talvenor
