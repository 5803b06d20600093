#pragma once
// A finished trial's results as Python dictionaries of numpy arrays: the
// exact boundary of every ray, the exact safe region, and a track.

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "procedure/study.h"

namespace talvenor {

namespace py = pybind11;

/// distance (361,) float64, object (361,) int64 (-1 when capped), event: a list of names.
py::dict ExactDict(const TTrialState& State);

/// The region's figures, its guards, its arcs as columns of arrays, and its
/// boundary as (k, 2) polylines with points at most MaxStep apart.
py::dict RegionDict(const TTrialState& State, double MaxStep);

/// The track the command line's track options (Arguments) describe, from the
/// trial's random source as it left it: path, answer changes, each client's
/// contacts and wrong length, and the trial's --moves lines.
py::dict TrackDict(const TTrialRecord& Record, const std::vector<std::string>& Arguments);

}  // namespace talvenor
