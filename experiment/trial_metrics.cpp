/*
 * Reduces a finished trial to one line of figures, names those figures and reads the line back.
 * MetricMeasures and TrialLines walk the same metric list, and the helpers push their values in
 * the order in which MetricMeasures names them. That order alone ties a value to its column, so a
 * measure added, dropped or moved on one side must change on the other too. A metric name that
 * neither knows adds no column and no value.
 */
#include "experiment/trial_metrics.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "region/region_report.h"
#include "trial/star_polygon.h"
#include "trial/exact_boundary.h"
#include "trial/knn_answer.h"
#include "trial/number_text.h"
#include "procedure/study_reports.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// The distinct rays: direction 360 repeats direction 0.
constexpr int RayCount = 360;

// Works on a copy, since the median needs sorted rays while State stays as it is. The sum is taken
// first, in direction order and extended precision.
void AddSafeDistance(const TTrialState& State, std::vector<double>& Values) {
  std::vector<double> Rays(State.SafeDist.begin(), State.SafeDist.begin() + RayCount);
  long double Sum = 0;
  int Censored = 0;
  // A ray that meets nothing stops at the last sample within the cap.
  const double Cap = TravelSamples()[SampleCount - 1];
  for (double Ray : Rays) {
    Sum += Ray;
    if (Ray >= Cap) ++Censored;
  }
  std::sort(Rays.begin(), Rays.end());
  Values.push_back(static_cast<double>(Sum / RayCount));
  // 360 is even, so the median is the mean of the two middle rays, at sorted indexes 179 and 180.
  Values.push_back(static_cast<double>((static_cast<long double>(Rays[RayCount / 2 - 1]) + Rays[RayCount / 2]) / 2));
  // A share, not a count: 90 rays at the cap give 0.25.
  Values.push_back(static_cast<double>(Censored) / RayCount);
}

// Averages only the first 360 directions, the same rays as AddSafeDistance, so the two means
// compare directly.
void AddExactDistance(const TTrialState& State, std::vector<double>& Values) {
  const auto Boundaries = ExactBoundaries(State);
  long double Sum = 0;
  for (int Direction = 0; Direction < RayCount; ++Direction) Sum += Boundaries[Direction].Distance;
  Values.push_back(static_cast<double>(Sum / RayCount));
}

// The exact safe region of the trial's query: the range query's region, or
// the kNN query's cell (convex, so without holes).
void AddRegion(TTrialContext& Trial, std::vector<double>& Values) {
  const TTrialState& State = *Trial.Record.State;
  const double Star = StarArea(State);
  if (IsNearestQuery(State)) {
    const TNearestCell& Cell = TrialNearestCell(Trial);
    // A cell has no hole count, so 0.0 fills that place: both branches must push six values, or
    // the columns after it would shift.
    Values.insert(Values.end(), {Cell.Area, Star, Star / Cell.Area, 0.0, static_cast<double>(Cell.Guards.size()),
                                 Cell.Clearance});
    return;
  }
  const TSafeRegion& Region = TrialSafeRegion(Trial);
  // When region and star both have area 0, the ratio is 0/0, a NaN, which the summary's statistics
  // leave out.
  Values.insert(Values.end(), {Region.Area, Star, Star / Region.Area, static_cast<double>(Region.Holes),
                               static_cast<double>(Region.Guards.size()), Region.Clearance});
}

// Both figures are relative to the track's length: 6 contacts over a length of 200 give 0.03. Each
// strategy's two values stay together, as MetricMeasures lists them.
void AddMoves(const TTrackRuns& Track, std::vector<double>& Values) {
  const long double Length = Track.Length;
  for (TStrategy Strategy : Strategies) {
    const TStrategyRun& Run = Track.Run(Strategy);
    Values.push_back(static_cast<double>(static_cast<long double>(Run.ContactCount) / Length));
    Values.push_back(static_cast<double>(Run.WrongLength / Length));
  }
}

// The objects each strategy was sent, per unit of travel.
void AddObjectsSent(const TTrackRuns& Track, std::vector<double>& Values) {
  for (TStrategy Strategy : Strategies)
    Values.push_back(static_cast<double>(static_cast<long double>(Track.Run(Strategy).ObjectsSent) / Track.Length));
}

}  // namespace

// The result follows the order of Metrics, and a metric given twice yields its measures twice,
// just as TrialLines repeats the values.
std::vector<TMeasure> MetricMeasures(const std::vector<std::string>& Metrics) {
  std::vector<TMeasure> Measures;
  for (const std::string& Metric : Metrics) {
    if (Metric == "safe_distance")
      for (const char* Name : {"safe_distance", "safe_distance_median", "censored_fraction"})
        Measures.push_back({Name, ""});
    if (Metric == "exact_distance") Measures.push_back({"exact_distance", ""});
    if (Metric == "region")
      for (const char* Name : {"area", "star_area", "star_exact", "holes", "guards", "clearance"})
        Measures.push_back({Name, ""});
    if (Metric == "moves")
      for (TStrategy Strategy : Strategies)
        for (const char* Name : {"contacts_per_unit", "wrong_fraction"})
          Measures.push_back({Name, StrategyName(Strategy)});
    if (Metric == "objects_sent")
      for (TStrategy Strategy : Strategies) Measures.push_back({"objects_sent_per_unit", StrategyName(Strategy)});
  }
  return Measures;
}

TTrialMetricsOutput::TTrialMetricsOutput(std::vector<std::string> Metrics, std::shared_ptr<const TTrackStudy> Track)
    : Metrics(std::move(Metrics)), Track(std::move(Track)) {}

std::string TTrialMetricsOutput::Header() const {
  std::string Header;
  // A strategy's measure carries its strategy after a colon, since the bare name would head one
  // column per strategy.
  for (const TMeasure& Measure : MetricMeasures(Metrics))
    Header += (Header.empty() ? "" : "\t") + Measure.Name + (Measure.Strategy.empty() ? "" : ':' + Measure.Strategy);
  return Header;
}

std::string TTrialMetricsOutput::TrialLines(TTrialContext& Trial) const {
  const TTrialRecord& Record = Trial.Record;
  std::vector<double> Values;
  for (const std::string& Metric : Metrics) {
    if (Metric == "safe_distance") AddSafeDistance(*Record.State, Values);
    if (Metric == "exact_distance") AddExactDistance(*Record.State, Values);
    if (Metric == "region") AddRegion(Trial, Values);
    // Only moves and objects_sent use Track, so it must be set when either is among the metrics.
    if (Metric == "moves") AddMoves(Track->TrackOf(Trial), Values);
    if (Metric == "objects_sent") AddObjectsSent(Track->TrackOf(Trial), Values);
  }
  std::string Line;
  for (double Value : Values) Line += (Line.empty() ? "" : "\t") + FormatFull(Value, StudyFileSeparator);
  return Line + '\n';
}

std::vector<double> ReadMetricValues(const std::string& Line) {
  std::vector<double> Values;
  std::string_view Text(Line);
  // One line feed is removed, because it would otherwise stick to the last field and make it fail
  // as a number.
  if (!Text.empty() && Text.back() == '\n') Text.remove_suffix(1);
  for (const std::string& Field : SplitFields(std::string(Text), '\t')) {
    double Value = 0;
    const auto [End, Error] = std::from_chars(Field.data(), Field.data() + Field.size(), Value);
    // A number followed by anything else is refused as well: "1.5x" parses up to the x, but End
    // then falls short of the field's end.
    if (Error != std::errc() || End != Field.data() + Field.size())
      throw std::invalid_argument("not a figure: '" + Field + "'");
    Values.push_back(Value);
  }
  return Values;
}

}  // namespace talvenor
