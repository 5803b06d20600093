#pragma once
// Plots of an experiment's summary through gnuplot: a metric against an axis,
// one line per value of another, the 95% interval of each mean as error bars.

#include <stdexcept>
#include <string>

namespace talvenor {

struct TPlotRequest {
  std::string X;   ///< the axis along x: a summary column of numbers
  std::string Y;   ///< the metric (measure) whose mean goes up; several split by commas, a line each
  std::string By;  ///< a column whose values get a line each; empty: one line
  bool LogX = false, LogY = false;
  std::string Output;  ///< the picture: FILE.svg or FILE.png
};

/// A summary and a request that do not make a plot; the message says why.
class EPlotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The gnuplot script that draws the request from the summary's text, its data
/// inline. The summary's rows of the metric must differ only in X and By (and
/// within a line, in X): otherwise EPlotError names the column that differs.
std::string SummaryPlotScript(const std::string& Summary, const TPlotRequest& Request);

}  // namespace talvenor
