#pragma once
// talvenor-cli plot SUMMARY --x AXIS --y METRIC [--by AXIS] [--logx] [--logy]
// --out FILE.svg|.png: a summary's metric against an axis, drawn by gnuplot.

#include <string>
#include <vector>

namespace talvenor {

/// The command's arguments (after "plot"); returns the exit status: 0, 1 when
/// the summary does not make the plot or gnuplot fails, 2 for a command line
/// that does not fit its usage.
int RunPlotCommand(const std::vector<std::string>& Arguments);

}  // namespace talvenor
