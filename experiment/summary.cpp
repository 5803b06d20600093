/*
 * Reduces trial figures to one line of statistics per configuration and measure.
 * TExperimentSummary splits metrics lines and feeds them to TSummaryBuilder, which gathers the
 * values of one configuration at a time and writes its lines when the next configuration begins or
 * Finish is called. Trials must therefore arrive grouped by configuration, in grid order.
 * Summarize does the arithmetic, and SummaryHeader names the columns that Flush fills.
 */
#include "experiment/summary.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "trial/number_text.h"

namespace talvenor {
namespace {

std::string Figure(double Value) { return FormatFull(Value, StudyFileSeparator); }
// A missing statistic becomes an empty field, which keeps the later columns in their places.
std::string Figure(const std::optional<double>& Value) { return Value ? Figure(*Value) : std::string(); }

}  // namespace

// Changes the caller's vector: NaN entries are removed and the rest is sorted. The values 1, 2, 3,
// 4 give mean 2.5, squares 5, deviation sqrt(5 / 3), about 1.291, and median (2 + 3) / 2 = 2.5.
TSampleStatistics Summarize(std::vector<double>& Values) {
  // NaN must go first: it would turn the sums into NaN and break the ordering that std::sort
  // needs. Count covers only what remains.
  Values.erase(std::remove_if(Values.begin(), Values.end(), [](double V) { return std::isnan(V); }), Values.end());
  TSampleStatistics S;
  S.Count = Values.size();
  if (Values.empty()) return S;
  long double Sum = 0;
  for (double Value : Values) Sum += Value;
  const long double Mean = Sum / S.Count;
  long double Squares = 0;
  for (double Value : Values) Squares += (Value - Mean) * (Value - Mean);
  S.Mean = static_cast<double>(Mean);
  // A single value has no spread to estimate, and n - 1 would divide by zero, so the deviation and
  // both bounds are left as initialized.
  if (S.Count > 1) {
    const long double Deviation = std::sqrt(Squares / (S.Count - 1));
    const long double HalfWidth = NormalQuantile975 * Deviation / std::sqrt(static_cast<long double>(S.Count));
    S.Deviation = static_cast<double>(Deviation);
    S.Low = static_cast<double>(Mean - HalfWidth);
    S.High = static_cast<double>(Mean + HalfWidth);
  }
  std::sort(Values.begin(), Values.end());
  const std::size_t Half = Values.size() / 2;
  S.Min = Values.front();
  S.Max = Values.back();
  S.Median = Values.size() % 2 == 1
                 ? Values[Half]
                 : static_cast<double>((static_cast<long double>(Values[Half - 1]) + Values[Half]) / 2);
  return S;
}

namespace {

// Whether the summary has a strategy column: some metric is measured per moving client.
bool HasStrategyColumn(const TExperiment& Experiment) {
  for (const TMeasure& Measure : MetricMeasures(Experiment.Metrics))
    if (!Measure.Strategy.empty()) return true;
  return false;
}

}  // namespace

// The columns must keep the order in which Flush writes them. The header has no line feed; Report
// adds it.
std::string SummaryHeader(const TExperiment& Experiment) {
  std::string Header;
  for (const TAxis& Axis : Experiment.Axes) Header += Axis.Name + '\t';
  Header += "metric\t";
  if (HasStrategyColumn(Experiment)) Header += "strategy\t";
  return Header + "n\tmean\tsd\tci95_low\tci95_high\tmedian\tmin\tmax";
}

TSummaryBuilder::TSummaryBuilder(const TExperiment& Experiment)
    : Experiment(Experiment),
      Grid(ExperimentConfigurations(Experiment)),
      Measures(MetricMeasures(Experiment.Metrics)),
      WithStrategy(HasStrategyColumn(Experiment)) {}

// Indexes may repeat or skip ahead but not go back: 0, 0, 2 is accepted, and a 1 after that
// throws. A new index first writes the previous configuration's lines to Out, so only one
// configuration's values are held at a time.
void TSummaryBuilder::Add(std::int64_t Index, const std::string& MetricLine, std::string& Out) {
  if (Index != Current) {
    if (Index < Current || Index >= static_cast<std::int64_t>(Grid.size()))
      throw std::invalid_argument("trials out of the experiment's order");
    Flush(Out);
    Current = Index;
    Values.assign(Measures.size(), {});
  }
  const std::vector<double> Figures = ReadMetricValues(MetricLine);
  if (Figures.size() != Measures.size()) throw std::invalid_argument("a trial's figures do not match the metrics");
  for (std::size_t M = 0; M < Measures.size(); ++M) Values[M].push_back(Figures[M]);
}

void TSummaryBuilder::Finish(std::string& Out) {
  Flush(Out);
  // Moves past the grid, so that a later Add for one of its configurations is refused as out of
  // order.
  Current = static_cast<std::int64_t>(Grid.size());
}

void TSummaryBuilder::Flush(std::string& Out) {
  // Nothing has been added yet, so there is no configuration to write.
  if (Current < 0) return;
  const TConfiguration& Cell = Grid[static_cast<std::size_t>(Current)];
  std::string Columns;
  for (const TAxis& Axis : Experiment.Axes) Columns += Cell.Value(Axis.Name) + '\t';
  for (std::size_t M = 0; M < Measures.size(); ++M) {
    const TSampleStatistics S = Summarize(Values[M]);
    Out += Columns + Measures[M].Name + '\t';
    if (WithStrategy) Out += Measures[M].Strategy + '\t';
    Out += std::to_string(S.Count);
    // With no usable value the line still appears, with n as 0 and the seven statistics left
    // empty.
    if (S.Count == 0) {
      Out += "\t\t\t\t\t\t\t\n";
      continue;
    }
    for (const std::string& Field : {Figure(S.Mean), Figure(S.Deviation), Figure(S.Low), Figure(S.High),
                                     Figure(S.Median), Figure(S.Min), Figure(S.Max)})
      Out += '\t' + Field;
    Out += '\n';
  }
  Values.clear();
}

TExperimentSummary::TExperimentSummary(const TExperiment& Experiment) : Experiment(Experiment), Builder(Experiment) {}

// Completed receives the lines of finished configurations only; the current one stays in Builder,
// so a configuration's trials may be spread over several calls.
void TExperimentSummary::Add(const std::string& TrialLines) {
  for (std::size_t Start = 0; Start < TrialLines.size();) {
    // The last line may lack its line feed: find then gives npos, and the end of the text is taken
    // instead.
    const std::size_t End = std::min(TrialLines.find('\n', Start), TrialLines.size());
    const TMetricsLine Line = ReadMetricsLine(Experiment, TrialLines.substr(Start, End - Start));
    Builder.Add(Line.Configuration, Line.Figures, Completed);
    Start = End + 1;
  }
}

// Summaries cannot be merged, since the median of all trials does not follow from the medians of
// their parts.
void TExperimentSummary::AddReport(const std::string& /*Report*/) {
  throw std::runtime_error("an experiment's summary is rebuilt from its metrics, not added up from summaries");
}

std::string TExperimentSummary::Report() const {
  // The configuration being fed is finished on a copy, so that more trials may follow.
  TSummaryBuilder Last = Builder;
  std::string Lines = Completed;
  Last.Finish(Lines);
  return SummaryHeader(Experiment) + '\n' + Lines;
}

std::string TExperimentSummaryFile::TrialLines(TTrialContext& /*Trial*/) const {
  // A trial's line names its configuration, which only the configuration's metrics file knows.
  throw std::logic_error("the summary's records are computed by the metrics file of the trial's configuration");
}

}  // namespace talvenor
