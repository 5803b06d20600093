// talvenor._talvenor: the library's trials and studies for Python. A front:
// options go through the command line's own parser, studies run on the
// library's workers with the interpreter's lock released, and results come
// back as arrays and as the very texts talvenor-cli writes.

#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include "cli/shard.h"
#include "drawing/chart.h"
#include "motion/track_report.h"
#include "python/memory_study.h"
#include "python/python_arrays.h"
#include "region/region_report.h"
#include "region/safe_region.h"
#include "scene/distribution.h"
#include "trial/error_text.h"
#include "trial/exact_boundary.h"
#include "trial/trial_errors.h"
#include "trial/trial_procedure.h"
#include "version/version.h"

namespace talvenor {
namespace {

// One finished trial, and the window's controls presenting it, made when first asked for.
class TPyTrial {
 public:
  TPyTrial(TTrialRecord Record, TSweepKind Kind) : Record(std::move(Record)), Kind(Kind) {}

  const TTrialState& State() const { return *Record.State; }
  const TTrialRecord& Kept() const { return Record; }

  const TFormControls& Controls() {
    // Drawn under the interpreter's lock: two threads asking one trial for
    // its map at once must not both draw it.
    if (!Presented) {
      TFormControls Form;
      FormCreate(Form);
      PresentTrial(Form, State(), TTrialStage::Swept, Kind);
      Presented = std::move(Form);
    }
    return *Presented;
  }

 private:
  TTrialRecord Record;
  TSweepKind Kind;
  std::optional<TFormControls> Presented;
};

py::list TextList(const TMemoLines& Lines) {
  py::list List;
  for (const std::string& Line : Lines) List.append(Line);
  return List;
}

py::dict StudyResultDict(const TMemoryStudyResult& Result) {
  py::dict Out;
  Out["table"] = Result.Table;
  py::list Files;
  for (const TMemoryFile& File : Result.Files) Files.append(py::make_tuple(File.Name, File.Text));
  Out["files"] = Files;
  Out["stats"] = Result.Stats ? py::object(py::make_tuple(Result.Stats->Name, Result.Stats->Text)) : py::none();
  Out["completed"] = Result.Completed;
  Out["error"] = Result.Error ? py::object(py::str(*Result.Error)) : py::none();
  return Out;
}

py::dict RunStudyFromPython(const std::vector<std::string>& Arguments, const py::object& Points,
                            const py::object& KeepGoing) {
  TCliOptions Options = MemoryStudyOptions(Arguments, PointsFromArray(Points));
  // What the interpreter raised while the study ran (Ctrl-C, an error in the
  // caller's stop test), raised again once the study has stopped.
  std::optional<py::error_already_set> Raised;
  const TKeepGoing Ask = [&] {
    py::gil_scoped_acquire Gil;
    try {
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      return KeepGoing.is_none() || KeepGoing().cast<bool>();
    } catch (py::error_already_set& Error) {
      Raised.emplace(std::move(Error));
      return false;
    }
  };
  TMemoryStudyResult Result;
  {
    py::gil_scoped_release Release;
    Result = RunMemoryStudy(Options, Ask);
  }
  if (Raised) throw std::move(*Raised);
  return StudyResultDict(Result);
}

TPyTrial RunTrialFromPython(std::vector<std::string> Arguments, const py::object& Points) {
  Arguments.push_back("--trials=1");
  TCliOptions Options = MemoryStudyOptions(Arguments, PointsFromArray(Points));
  if (!Options.TrialFiles.empty() || !Options.StatsFile.empty())
    throw TUsageError("study files (--exact, --stats, --region, --moves, ...) belong to a study: talvenor.study()");
  if (Options.Track) throw TUsageError("a trial's track options go to Trial.track()");
  TSingleTrial Trial;
  {
    py::gil_scoped_release Release;
    Trial = RunSingleTrial(Options);
  }
  if (Trial.Error) throw py::value_error(*Trial.Error);
  return TPyTrial(std::move(*Trial.Record), Options.Study.SweepKind);
}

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

void TranslateErrors() {
  py::register_exception_translator([](std::exception_ptr Thrown) {
    try {
      if (Thrown) std::rethrow_exception(Thrown);
    } catch (const TUsageError& Error) {
      PyErr_SetString(PyExc_ValueError, Error.what());
    } catch (const EConvertError& Error) {
      PyErr_SetString(PyExc_ValueError, ErrorDisplayText(Error.what()).c_str());
    } catch (const EPointsFileError& Error) {
      PyErr_SetString(PyExc_ValueError, ErrorDisplayText(Error.what()).c_str());
    } catch (const EDistributionError& Error) {
      PyErr_SetString(PyExc_ValueError, Error.what());
    } catch (const EThreadStart& Error) {
      PyErr_SetString(PyExc_RuntimeError, (std::string("cannot start threads: ") + Error.what()).c_str());
    }
  });
}

}  // namespace
}  // namespace talvenor

PYBIND11_MODULE(_talvenor, Module) {
  using namespace talvenor;
  Module.doc() = "The compiled core of the talvenor package; use the package's functions.";
  TranslateErrors();
  Module.def("version", [] { return VersionLine("talvenor"); });
  Module.def("is_flag", &IsCliFlag, py::arg("option"));
  Module.def("run_study", &RunStudyFromPython, py::arg("arguments"), py::arg("points"), py::arg("keep_going"));
  Module.def("run_trial", &RunTrialFromPython, py::arg("arguments"), py::arg("points"));

  py::class_<TPyTrial>(Module, "TrialCore")
      .def_property_readonly("seed", [](const TPyTrial& T) { return T.Kept().Seed; })
      .def_property_readonly("row", [](const TPyTrial& T) { return T.Kept().Row; })
      .def_property_readonly("radius", [](const TPyTrial& T) { return T.State().Radius; })
      .def_property_readonly("query", [](const TPyTrial& T) { return py::make_tuple(T.State().QueryX, T.State().QueryY); })
      .def("objects", [](const TPyTrial& T) { return PointsArray(T.State().Objects.data(), T.State().UsedObjects()); })
      .def("answer",
           [](const TPyTrial& T) {
             std::vector<int> Inside;
             const std::string& Signature = T.State().StartSignature;
             for (std::size_t I = 0; I < Signature.size(); ++I)
               if (Signature[I] == '1') Inside.push_back(static_cast<int>(I));
             return VectorArray<std::int64_t>(Inside);
           })
      .def("safe",
           [](const TPyTrial& T) {
             const auto& Safe = T.State().SafeDist;
             return VectorArray<double>(std::vector<double>(Safe.begin(), Safe.begin() + DirectionSlots));
           })
      .def("exact", [](const TPyTrial& T) { return ExactDict(T.State()); })
      .def("region", [](const TPyTrial& T, double Step) { return RegionDict(T.State(), Step); }, py::arg("step"))
      .def("track", [](const TPyTrial& T, const std::vector<std::string>& Arguments) { return TrackDict(T.Kept(), Arguments); },
           py::arg("arguments"))
      .def("map", [](TPyTrial& T) { return CanvasArray(T.Controls().Map); })
      .def("chart", [](TPyTrial& T) { return CanvasArray(*T.Controls().Chart); })
      .def("listing", [](TPyTrial& T) { return TextList(T.Controls().Memo5); })
      .def("trace", [](TPyTrial& T) { return TextList(T.Controls().Memo1); });
}
