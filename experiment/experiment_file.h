#pragma once
// Experiment files: the grid, trials, seed and metrics of an experiment in
// TOML, checked whole before anything runs.

#include <string>

#include "experiment/experiment.h"

namespace talvenor {

/// Reads an experiment from its TOML text. Every fault is an EExperimentError
/// "FILE:LINE: message" at the line that holds it: a TOML syntax error, an
/// unknown key, a value of the wrong type or range, an empty or repeated axis
/// value, settings that do not fit together (the message names the first
/// configuration they meet in), and what this build cannot run (knn,
/// objects_sent). Points files are not opened here (see CheckExperimentInputs).
TExperiment ParseExperiment(const std::string& Text, const std::string& FileName);

/// Reads and parses an experiment file ("FILE: cannot open ..." when it cannot
/// be read). Relative objects_file paths are kept as written and read from the
/// experiment file's folder.
TExperiment ReadExperimentFile(const std::string& FileName);

/// The path a points file of the experiment is read from: relative to the
/// experiment file's folder.
std::string ExperimentInputPath(const TExperiment& Experiment, const std::string& PointsFile);

/// The file of a value of a points axis: objects_file's as ExperimentInputPath
/// reads it, dataset's the exported set of that name (scene/datasets.h).
std::string PointsInputPath(const TExperiment& Experiment, const std::string& Axis, const std::string& Value);

/// Opens every points file the experiment names and checks that it holds as
/// many points as every objects value asks for (EExperimentError at the
/// file's line otherwise).
void CheckExperimentInputs(const TExperiment& Experiment);

}  // namespace talvenor
