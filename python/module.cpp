// talvenor._talvenor: the library's trials and studies for Python. A front:
// options go through the command line's own parser, studies run on the
// library's workers with the interpreter's lock released, and results come
// back as arrays and as the very texts talvenor-cli writes.

#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <thread>

#include "cli/shard.h"
#include "experiment/experiment_file.h"
#include "experiment/run_experiment.h"
#include "procedure/trial_procedure.h"
#include "python/memory_study.h"
#include "python/python_arrays.h"
#include "python/trial_results.h"
#include "scene/distribution.h"
#include "trial/error_text.h"
#include "trial/trial_errors.h"
#include "version/version.h"

namespace talvenor {
namespace {

// One finished trial, and the window's controls presenting it, made when first asked for.
class TPyTrial {
 public:
  // The sweep kind is kept beside the record because PresentTrial needs it later, when the
  // controls are first asked for.
  TPyTrial(TTrialRecord Record, TSweepKind Kind) : Record(std::move(Record)), Kind(Kind) {}

  const TTrialState& State() const { return *Record.State; }
  const TTrialRecord& Kept() const { return Record; }

  // Presents the trial once and keeps the controls, so map, chart, listing and trace share one
  // drawing. The form is built in a local and moved in last: an exception on the way leaves
  // Presented empty, and the next call starts over from a fresh form.
  const TFormControls& Controls() {
    // Drawn under the interpreter's lock: two threads asking one trial for
    // its map at once must not both draw it.
    if (!Presented) {
      TFormControls Form;
      FormCreate(Form);
      // Swept holds for each TPyTrial, since RunTrialFromPython raises a failed trial's error
      // before it makes one.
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

// Needs the interpreter's lock, as it builds Python objects. The keys are the same for each
// outcome: a study without --stats or without an error has None there, and an ended study still
// hands over the texts of its completed trials.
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

// Options and points are turned into C++ values first, under the lock, so the study itself touches
// Python only through Ask.
py::dict RunStudyFromPython(const std::vector<std::string>& Arguments, const py::object& Points,
                            const py::object& KeepGoing) {
  TCliOptions Options = MemoryStudyOptions(Arguments, PointsFromArray(Points));
  // What the interpreter raised while the study ran (Ctrl-C, an error in the
  // caller's stop test), raised again once the study has stopped.
  std::optional<py::error_already_set> Raised;
  // Runs in the middle of the study, while the lock is released, so it must take the lock before
  // touching Python. It returns false rather than letting a Python error unwind through the study:
  // trials already started are still reported, and the study ends in its usual way.
  const TKeepGoing Ask = [&] {
    py::gil_scoped_acquire Gil;
    try {
      // With the lock released and no Python code running, a pending Ctrl-C is noticed only when
      // asked for here.
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      return KeepGoing.is_none() || KeepGoing().cast<bool>();
    } catch (py::error_already_set& Error) {
      // Moved out while the lock is held, since the exception owns references to Python objects.
      Raised.emplace(std::move(Error));
      return false;
    }
  };
  TMemoryStudyResult Result;
  {
    // Result is declared outside this block so that the lock is back before the dictionary is
    // built from it.
    py::gil_scoped_release Release;
    Result = RunMemoryStudy(Options, Ask);
  }
  // Comes before the result is converted: after Ctrl-C or a failing stop test the caller gets the
  // exception, not the partial study.
  if (Raised) throw std::move(*Raised);
  return StudyResultDict(Result);
}

// Runs one trial through the study's own path. Arguments is taken by value because the trial count
// is appended to it. Options that only make sense for a study or a track are refused before
// anything is computed.
TPyTrial RunTrialFromPython(std::vector<std::string> Arguments, const py::object& Points) {
  Arguments.push_back("--trials=1");
  TCliOptions Options = MemoryStudyOptions(Arguments, PointsFromArray(Points));
  if (!Options.TrialFiles.empty())
    throw TUsageError("study files (--exact, --stats, --region, --moves, ...) belong to a study: talvenor.study()");
  if (Options.Track) throw TUsageError("a trial's track options go to Trial.track()");
  TSingleTrial Trial;
  {
    // If the trial throws, unwinding takes the lock back before the exception is translated for
    // Python.
    py::gil_scoped_release Release;
    Trial = RunSingleTrial(Options);
  }
  // Tested before Record is dereferenced, as that optional is filled only by a finished trial.
  if (Trial.Error) throw py::value_error(*Trial.Error);
  return TPyTrial(std::move(*Trial.Record), Options.Study.SweepKind);
}

// Source is an experiment file's path, or with FromFile false its text.
// Threads 0: all cores, as the command line's default.
std::string RunExperimentFromPython(const std::string& Source, bool FromFile, int Threads) {
  const TExperiment Experiment = FromFile ? ReadExperimentFile(Source) : ParseExperiment(Source, "experiment");
  // The lower bound matters because hardware_concurrency may return 0 when the count is unknown: 0
  // becomes 1, 16 stays 16, 2000 becomes 1024.
  if (Threads == 0) Threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 1024U));
  // Held until the function returns. The summary is a plain C++ string, which pybind11 converts
  // after the lock is back.
  py::gil_scoped_release Release;
  return RunExperimentSummary(Experiment, Threads);
}

// Maps the library's exceptions to Python's. One that matches no clause leaves the translator
// again, and pybind11 then tries its other translators, which turn a plain std::exception into
// RuntimeError.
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
    } catch (const EExperimentError& Error) {
      PyErr_SetString(PyExc_ValueError, Error.what());
    } catch (const EDistributionError& Error) {
      PyErr_SetString(PyExc_ValueError, Error.what());
    } catch (const EOutOfRange& Error) {
      PyErr_SetString(PyExc_ValueError, Error.what());
    } catch (const EThreadStart& Error) {
      PyErr_SetString(PyExc_RuntimeError, (std::string("cannot start threads: ") + Error.what()).c_str());
    }
  });
}

}  // namespace
}  // namespace talvenor

// The name must match the extension file's, or Python's import does not find the init function.
PYBIND11_MODULE(_talvenor, Module) {
  using namespace talvenor;
  Module.doc() = "The compiled core of the talvenor package; use the package's functions.";
  TranslateErrors();
  Module.def("version", [] { return VersionLine("talvenor"); });
  Module.def("is_flag", &IsCliFlag, py::arg("option"));
  Module.def("run_study", &RunStudyFromPython, py::arg("arguments"), py::arg("points"), py::arg("keep_going"));
  Module.def("run_experiment", &RunExperimentFromPython, py::arg("source"), py::arg("from_file"), py::arg("threads"));
  Module.def("run_trial", &RunTrialFromPython, py::arg("arguments"), py::arg("points"));

  // No constructor is bound, so Python code gets a TrialCore only from run_trial. The map, chart,
  // listing and trace methods take a non-const trial because the first of them to be called draws
  // it.
  py::class_<TPyTrial>(Module, "TrialCore")
      .def_property_readonly("seed", [](const TPyTrial& T) { return T.Kept().Seed; })
      .def_property_readonly("row", [](const TPyTrial& T) { return T.Kept().Row; })
      .def_property_readonly("radius", [](const TPyTrial& T) { return T.State().Radius; })
      .def_property_readonly("query", [](const TPyTrial& T) { return py::make_tuple(T.State().QueryX, T.State().QueryY); })
      .def("objects", [](const TPyTrial& T) { return PointsArray(T.State().Objects.data(), T.State().UsedObjects()); })
      .def("answer",
           [](const TPyTrial& T) {
             // The signature has one character per position, and the positions holding '1' are
             // returned in ascending order: "0110" gives 1 and 2.
             std::vector<int> Inside;
             const std::string& Signature = T.State().StartSignature;
             for (std::size_t I = 0; I < Signature.size(); ++I)
               if (Signature[I] == '1') Inside.push_back(static_cast<int>(I));
             return VectorArray<std::int64_t>(Inside);
           })
      .def("safe",
           [](const TPyTrial& T) {
             // SafeDist must hold at least DirectionSlots entries; any beyond them are left out.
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
