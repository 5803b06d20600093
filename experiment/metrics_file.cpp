/*
 * Writes a trial's figures as a tab-separated line led by the configuration's index, its axis
 * values and the trial number, and splits such a line back into index and figures. Writer and
 * reader must agree on the leading columns, because ReadMetricsLine finds the figures by counting
 * tabs. A file built without a configuration gives its header but refuses trials.
 */
#include "experiment/metrics_file.h"

#include <stdexcept>

namespace talvenor {
namespace {

std::string LeadingColumns(const TExperiment& Experiment, const TConfiguration& Cell) {
  std::string Columns = std::to_string(Cell.Index) + '\t';
  for (const TAxis& Axis : Experiment.Axes) Columns += Cell.Value(Axis.Name) + '\t';
  return Columns;
}

}  // namespace

TExperimentMetricsFile::TExperimentMetricsFile(const TExperiment& Experiment)
    : Experiment(Experiment), Figures(Experiment.Metrics, nullptr) {}

TExperimentMetricsFile::TExperimentMetricsFile(const TExperiment& Experiment, const TConfiguration& Cell,
                                               std::shared_ptr<const TTrackStudy> Track)
    : Experiment(Experiment), Leading(LeadingColumns(Experiment, Cell)), Figures(Experiment.Metrics, std::move(Track)) {}

std::string TExperimentMetricsFile::Header() const {
  std::string Header = "configuration\t";
  for (const TAxis& Axis : Experiment.Axes) Header += Axis.Name + '\t';
  return Header + "trial\t" + Figures.Header();
}

std::string TExperimentMetricsFile::TrialLines(TTrialContext& Trial) const {
  // Leading holds at least the index and a tab once a configuration was given, so empty means the
  // header-only constructor was used.
  if (Leading.empty()) throw std::logic_error("a metrics file of no configuration computes no trial");
  return Leading + std::to_string(Trial.Record.Trial) + '\t' + Figures.TrialLines(Trial);
}

TMetricsLine ReadMetricsLine(const TExperiment& Experiment, const std::string& Line) {
  // configuration, the axes and trial come before the figures.
  std::size_t Start = 0;
  // With two axes, four fields are skipped: the index, both axis values and the trial.
  for (std::size_t Field = 0; Field < Experiment.Axes.size() + 2; ++Field) {
    const std::size_t Tab = Line.find('\t', Start);
    if (Tab == std::string::npos) throw std::invalid_argument("not a line of the experiment's metrics: '" + Line + "'");
    Start = Tab + 1;
  }
  std::size_t End = 0;
  TMetricsLine Read;
  Read.Configuration = std::stoll(Line, &End);
  // The number must run right up to the first tab, so "3x" is refused although stoll reads 3 from
  // it.
  if (End == 0 || Line[End] != '\t') throw std::invalid_argument("not a configuration: '" + Line + "'");
  Read.Figures = Line.substr(Start);
  return Read;
}

}  // namespace talvenor
