#include "python/trial_results.h"

#include "cli/cli_options.h"
#include "motion/track_report.h"
#include "python/python_arrays.h"
#include "region/safe_region.h"
#include "trial/exact_boundary.h"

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

py::dict RegionDict(const TTrialState& State, double MaxStep) {
  if (!(MaxStep > 0)) throw py::value_error("step must be positive");
  TSafeRegion Region;
  std::vector<std::vector<TDataPoint>> Lines;
  double Star = 0;
  {
    py::gil_scoped_release Release;
    Region = ComputeSafeRegion(State);
    Lines = RegionPolylines(Region, MaxStep);
    Star = StarArea(State);
  }
  std::vector<int> Loop, Hole, Object;
  std::vector<double> CentreX, CentreY, Radius, StartAngle, Sweep, StartX, StartY, EndX, EndY;
  for (std::size_t L = 0; L < Region.Loops.size(); ++L)
    for (const TRegionArc& Arc : Region.Loops[L].Arcs) {
      Loop.push_back(static_cast<int>(L));
      Hole.push_back(Region.Loops[L].Hole);
      Object.push_back(Arc.Object);
      CentreX.push_back(Arc.Centre.X);
      CentreY.push_back(Arc.Centre.Y);
      Radius.push_back(Arc.Radius);
      StartAngle.push_back(Arc.StartAngle);
      Sweep.push_back(Arc.Sweep);
      StartX.push_back(Arc.Start.X);
      StartY.push_back(Arc.Start.Y);
      EndX.push_back(Arc.End.X);
      EndY.push_back(Arc.End.Y);
    }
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
  py::list Polylines;
  for (const auto& Line : Lines) Polylines.append(PointsArray(Line.data(), Line.size()));
  py::dict Out;
  Out["area"] = Region.Area;
  Out["perimeter"] = Region.Perimeter;
  Out["holes"] = Region.Holes;
  Out["clearance"] = Region.Clearance;
  Out["star_area"] = Star;
  Out["guards"] = VectorArray<std::int64_t>(Region.Guards);
  Out["arcs"] = Arcs;
  Out["polylines"] = Polylines;
  return Out;
}

py::dict TrackDict(const TTrialRecord& Record, const std::vector<std::string>& Arguments) {
  const TCliOptions Options = ParseCliOptions(Arguments);
  if (!Options.Track) throw TUsageError("a track needs its kind");
  const TTrackStudy& Study = *Options.Track;
  TTrack Track;
  std::string Moves;
  {
    py::gil_scoped_release Release;
    Track = Study.TrackOf(Record);
    // Computed from the track just kept on this thread, as a study's worker does.
    const TMovesOutput Output(Options.Track);
    Moves = Output.Header() + '\n' + Output.TrialLines(Record);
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
  for (TStrategy Strategy : Strategies) {
    const TStrategyRun& Run = Track.Run(Strategy);
    py::array_t<double> Array({static_cast<py::ssize_t>(Run.Contacts.size()), py::ssize_t{3}});
    auto Out = Array.mutable_unchecked<2>();
    for (std::size_t K = 0; K < Run.Contacts.size(); ++K) {
      const auto Row = static_cast<py::ssize_t>(K);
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
  Out["vertices"] = PointsArray(Track.Path.Vertices.data(), Track.Path.Vertices.size());
  Out["travel"] = VectorArray<double>(Travel);
  Out["events"] = Events;
  Out["contacts"] = Contacts;
  Out["wrong_length"] = Wrong;
  Out["moves"] = Moves;
  return Out;
}

}  // namespace talvenor
