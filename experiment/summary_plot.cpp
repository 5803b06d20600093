/*
 * Turns the tab-separated text of a summary into one self-contained gnuplot script. Column names
 * from the request are resolved to indexes, each wanted row becomes a point in a series keyed by
 * metric and By value, and the series are then written as inline data blocks that a single plot
 * command refers to. The figures are copied through as text; the parsed x serves only to sort
 * points and find duplicates. A summary or request that does not fit ends in EPlotError, so no
 * partial script is returned.
 */
#include "experiment/summary_plot.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

#include "procedure/study_reports.h"

namespace talvenor {
namespace {

// The statistics columns: what follows them is not a configuration's.
const std::vector<std::string> StatisticsColumns = {"n", "mean", "sd", "ci95_low", "ci95_high", "median", "min", "max"};

bool EndsWith(const std::string& Text, const std::string& End) {
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// The whole text has to be consumed: "12.5" passes, "12a" and the empty text do not.
bool IsNumber(const std::string& Text) {
  double Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return !Text.empty() && Error == std::errc() && End == Text.data() + Text.size();
}

// A gnuplot string in single quotes.
std::string Quoted(const std::string& Text) {
  // Within single quotes gnuplot reads two quotes as one, so it's becomes 'it''s'.
  std::string Out = "'";
  for (char C : Text) Out += C == '\'' ? std::string("''") : std::string(1, C);
  return Out + "'";
}

struct TPlotPoint {
  double X = 0;
  std::string XText, Mean, Low, High;
};

}  // namespace

std::string SummaryPlotScript(const std::string& Summary, const TPlotRequest& Request) {
  // Empty lines at the end are dropped, since they would fail the field count that every row must
  // meet below.
  std::vector<std::string> Lines = SplitFields(Summary, '\n');
  while (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
  if (Lines.empty()) throw EPlotError("the summary is empty");
  const std::vector<std::string> Header = SplitFields(Lines[0], '\t');
  auto Column = [&](const std::string& Name) -> std::size_t {
    const auto Found = std::find(Header.begin(), Header.end(), Name);
    if (Found == Header.end()) throw EPlotError("the summary has no column '" + Name + "'");
    return static_cast<std::size_t>(Found - Header.begin());
  };
  const std::size_t Metric = Column("metric"), X = Column(Request.X), Mean = Column("mean"), Low = Column("ci95_low"),
                    High = Column("ci95_high");
  // Without a By column the index is one past the last column: it matches no C in the loop below,
  // and By < Header.size() tells the two cases apart.
  const std::size_t By = Request.By.empty() ? Header.size() : Column(Request.By);
  const std::vector<std::string> Metrics = SplitFields(Request.Y, ',');
  // A line per metric and value of the By column: by the metrics' order given,
  // then the values' order in the summary.
  using TLineKey = std::pair<std::size_t, std::string>;
  // A searched vector instead of a map, because the order in which the lines first appear is kept
  // for the legend.
  std::vector<std::pair<TLineKey, std::vector<TPlotPoint>>> Series;
  auto LineOf = [&Series](const TLineKey& Key) -> std::vector<TPlotPoint>& {
    for (auto& [Known, Points] : Series)
      if (Known == Key) return Points;
    Series.emplace_back(Key, std::vector<TPlotPoint>());
    return Series.back().second;
  };
  std::map<std::size_t, std::string> Fixed;  // the other configuration columns' one value
  for (std::size_t L = 1; L < Lines.size(); ++L) {
    const std::vector<std::string> Fields = SplitFields(Lines[L], '\t');
    if (Fields.size() != Header.size())
      throw EPlotError("line " + std::to_string(L + 1) + " of the summary is not a row of it");
    // The position in the request becomes the line's sort key: for "b,a", b is 0 and a is 1. Rows
    // of other metrics are skipped before the checks below, so they may differ in any column.
    const auto Wanted = std::find(Metrics.begin(), Metrics.end(), Fields[Metric]);
    if (Wanted == Metrics.end()) continue;
    for (std::size_t C = 0; C < Header.size(); ++C) {
      if (C == X || C == By || C == Metric ||
          std::find(StatisticsColumns.begin(), StatisticsColumns.end(), Header[C]) != StatisticsColumns.end())
        continue;
      // emplace keeps a value already there, so the first wanted row sets each column and later
      // rows must repeat it. With rows at radius 5 and then 10, and radius neither X nor By, the
      // second row throws and names radius; drawn together they would mix two configurations in
      // one line.
      const auto [Known, New] = Fixed.emplace(C, Fields[C]);
      if (!New && Known->second != Fields[C])
        throw EPlotError("the rows of " + Request.Y + " differ in " + Header[C] + " too: give it as --by");
    }
    if (!IsNumber(Fields[X])) throw EPlotError(Request.X + " is not a number: '" + Fields[X] + "'");
    if (Fields[Mean].empty()) continue;  // no trial gave the measure
    // Where the interval is absent, its ends fall back to the mean: the error bar has no length
    // and the data row still has its four fields.
    TPlotPoint Point{0, Fields[X], Fields[Mean], Fields[Low].empty() ? Fields[Mean] : Fields[Low],
                     Fields[High].empty() ? Fields[Mean] : Fields[High]};
    std::from_chars(Point.XText.data(), Point.XText.data() + Point.XText.size(), Point.X);
    LineOf({static_cast<std::size_t>(Wanted - Metrics.begin()), By < Header.size() ? Fields[By] : std::string()})
        .push_back(Point);
  }
  if (Series.empty()) throw EPlotError("the summary has no rows of the metric '" + Request.Y + "'");

  std::string Script;
  if (EndsWith(Request.Output, ".svg"))
    Script += "set terminal svg size 800,560 dynamic font 'sans,12'\n";
  else if (EndsWith(Request.Output, ".png"))
    Script += "set terminal pngcairo size 800,560 font 'sans,11'\n";
  else
    throw EPlotError("the picture is FILE.svg or FILE.png, not '" + Request.Output + "'");
  Script += "set output " + Quoted(Request.Output) + "\nset datafile separator tab\nset key top right box opaque\n";
  // The data's own x range, with a margin, rather than gnuplot's rounded one.
  Script += "set autoscale xfix\nset offsets graph 0.04, graph 0.04, graph 0.05, graph 0.05\n";
  const std::string Measure = Metrics.size() > 1 ? std::string("mean") : Request.Y + " (mean)";
  // Without noenhanced gnuplot would take an underscore in a name such as star_area for a
  // subscript.
  Script += "set xlabel " + Quoted(Request.X) + " noenhanced\nset ylabel " + Quoted(Measure + ", 95% interval") +
            " noenhanced\nset grid\n";
  if (Request.LogX) Script += "set logscale x\n";
  if (Request.LogY) Script += "set logscale y\n";
  // Only the metric's position is compared, and the sort is stable, so By values stay in the
  // summary's order: (1,a), (0,b), (0,a) becomes (0,b), (0,a), (1,a).
  std::stable_sort(Series.begin(), Series.end(),
                   [](const auto& A, const auto& B) { return A.first.first < B.first.first; });
  std::string Plots;
  int Block = 0;
  for (auto& [Key, Points] : Series) {
    const std::string& Value = Key.second;
    std::stable_sort(Points.begin(), Points.end(), [](const TPlotPoint& A, const TPlotPoint& B) { return A.X < B.X; });
    // After sorting, equal x values are neighbours, so one pass finds them. They are compared as
    // numbers: "1" and "1.0" count as the same x.
    for (std::size_t P = 1; P < Points.size(); ++P)
      if (Points[P].X == Points[P - 1].X)
        throw EPlotError(
            "two rows of " + Request.Y + " at " + Request.X + " = " + Points[P].XText +
            (Request.By.empty() ? std::string(": give the column that tells them apart as --by") : std::string()));
    // gnuplot needs a data block defined before the plot command that names it, so the blocks go
    // to Script while the plot clauses gather in Plots, appended last.
    const std::string Name = "$Line" + std::to_string(Block++);
    Script += Name + " << EOD\n";
    for (const TPlotPoint& Point : Points)
      Script += Point.XText + '\t' + Point.Mean + '\t' + Point.Low + '\t' + Point.High + '\n';
    Script += "EOD\n";
    // The metric is named only where the axis label does not already tell it apart: "k = 5" for
    // one metric with a By column k, "area, k = 5" for several, "area" without By.
    std::string Title = Metrics.size() > 1 || Request.By.empty() ? Metrics[Key.first] : std::string();
    if (!Request.By.empty()) Title += (Title.empty() ? "" : ", ") + Request.By + " = " + Value;
    Plots += std::string(Plots.empty() ? "plot " : ", \\\n     ") + Name + " using 1:2:3:4 with yerrorlines title " +
             Quoted(Title) + " noenhanced";
  }
  return Script + Plots + '\n';
}

}  // namespace talvenor
