/*
 * Writes a finished trial's region in two forms: a tab-separated line of figures and an SVG
 * picture. Range and kNN queries each have thin entry points that pick out their own outline,
 * guards and figures, then share FiguresLine for the line and TrialPicture for the picture.
 * TrialLines takes its region or cell from the trial's context, while TrialRegionSvg computes its
 * own from the state. Guards are indices into State.Objects, so a region or cell must be passed
 * with the state it was computed from.
 */
#include "region/region_report.h"

#include <charconv>
#include <cmath>

#include "region/region_range.h"
#include "trial/answer.h"
#include "trial/bearings.h"
#include "trial/knn_answer.h"
#include "trial/travel_samples.h"
#include "trial/extended_math.h"
#include "trial/number_text.h"
#include "trial/star_polygon.h"

namespace talvenor {
namespace {

// Study files keep '.' whatever the locale.
std::string Full(double Value) { return FormatFull(Value, StudyFileSeparator); }

// The picture shows the data space with a margin, and the legend to its right.
constexpr double Margin = 4;
// With a data space of 100 the picture is 100 + 2 * 4 + 50 = 158 units wide and 108 high, which at
// 5 pixels a unit makes 790 by 540 pixels.
constexpr double LegendWidth = 50;
constexpr double PixelsPerUnit = 5;
constexpr const char* RegionFill = "#9be39b";
constexpr const char* RegionStroke = "#137a13";
constexpr const char* GuardColour = "#e07000";
constexpr const char* RayColour = "#3060d0";
constexpr const char* QueryColour = "#d01010";

// A coordinate for SVG: fixed notation with '.', whatever the locale.
std::string Number(double Value) {
  char Text[64];
  const auto Result = std::to_chars(Text, Text + sizeof Text, Value, std::chars_format::fixed, 4);
  std::string Out(Text, Result.ptr);
  // A tiny negative such as -0.00001 rounds to "-0.0000"; dropping the sign gives zero one
  // spelling in the file.
  if (Out == "-0.0000") Out = "0.0000";
  return Out;
}

// Also serves for other pairs of numbers, such as the width and height in the viewBox.
std::string Point(double X, double Y) { return Number(X) + ' ' + Number(Y); }

// The outline as SVG path data: arcs of at most a half turn each.
std::string PathData(const TSafeRegion& Region) {
  std::string Data;
  for (const TRegionLoop& Loop : Region.Loops) {
    // Points at the End of the arc before, inside Region, and starts null for each loop, so that
    // every loop opens a subpath of its own.
    const TDataPoint* Previous = nullptr;
    for (const TRegionArc& Arc : Loop.Arcs) {
      // An arc that does not start where the last one ended cannot continue the subpath: the open
      // one is closed with Z and a new one begins with M.
      if (!Previous || EndsApart(*Previous, Arc.Start)) {
        if (Previous) Data += "Z ";
        Data += "M " + Point(Arc.Start.X, Arc.Start.Y) + ' ';
      }
      // SVG leaves out an arc whose two ends coincide, so a whole circle must be split: a sweep of
      // 2 pi gives 2 pieces. The 1e-12 keeps a half turn that rounding pushed just above pi in one
      // piece, and the maximum of 1 keeps a very short arc. With no piece above a half turn, the
      // large-arc flag below can stay 0.
      const int Pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(Arc.Sweep) / PiExtended - 1e-12)));
      for (int K = 1; K <= Pieces; ++K) {
        // The last piece ends at the stored End and not at a computed point, so that the outline
        // meets the next arc without a rounding gap.
        TDataPoint To = Arc.End;
        if (K < Pieces) {
          // The end of piece K by equal shares of the sweep: a whole circle from angle 0 has its
          // one inner point at pi. A negative sweep steps clockwise by the same formula.
          const double Angle = Arc.StartAngle + Arc.Sweep * K / Pieces;
          To = {static_cast<double>(Arc.Centre.X + Arc.Radius * ProcessorCos(Angle)),
                static_cast<double>(Arc.Centre.Y + Arc.Radius * ProcessorSin(Angle))};
        }
        // y points up here, so a counter-clockwise arc turns towards increasing angles: sweep flag 1.
        Data += "A " + Number(Arc.Radius) + ' ' + Number(Arc.Radius) + " 0 0 " + (Arc.Sweep > 0 ? "1 " : "0 ") +
                Point(To.X, To.Y) + ' ';
      }
      Previous = &Arc.End;
    }
    // Closes the loop's last subpath; a loop without arcs has opened none and adds nothing.
    if (Previous) Data += "Z ";
  }
  return Data;
}

}  // namespace

// The columns stand in the order in which FiguresLine writes them; a change to one needs the same
// change in the other.
std::string TRegionOutput::Header() const {
  return "trial\tarea\tperimeter\tholes\tguards\tclearance\tstar_area\tguard_objects";
}

// The kind of query decides which of the two results is asked for, so the other is not computed
// here.
std::string TRegionOutput::TrialLines(TTrialContext& Trial) const {
  const TTrialRecord& Record = Trial.Record;
  if (IsNearestQuery(*Record.State)) return NearestCellLine(Record.Trial, *Record.State, TrialNearestCell(Trial));
  return RegionLine(Record.Trial, *Record.State, TrialSafeRegion(Trial));
}

// What the trial's region and cell are kept under in its context: they depend on the trial alone.
namespace {
// The context is given the addresses of these two objects, which are distinct, and not their
// letters.
constexpr char RegionKey = 'r', CellKey = 'c';
}  // namespace

// The lambda holds the computation for the context to run when it has no region yet. It goes
// through the range check, so EOutOfRange can come out of here for a radius outside the bounds.
// The reference is to the value kept in the context and must not be used after it.
const TSafeRegion& TrialSafeRegion(TTrialContext& Trial) {
  return Trial.Shared<TSafeRegion>(&RegionKey, [&] { return ComputeBoundedSafeRegion(*Trial.Record.State); });
}

// Needs no range check, since CheckRegionRange lets kNN trials through untested.
const TNearestCell& TrialNearestCell(TTrialContext& Trial) {
  return Trial.Shared<TNearestCell>(&CellKey, [&] { return ComputeNearestCell(*Trial.Record.State); });
}

namespace {

// Writes the line for both kinds of query. The star area is the one figure taken from State here,
// so it is found the same way whichever query the other figures came from.
std::string FiguresLine(std::int64_t Trial, const TTrialState& State, double Area, double Perimeter, int Holes,
                        const std::vector<int>& RegionGuards, double Clearance) {
  std::string Guards;
  for (int Guard : RegionGuards) {
    // The comma goes before each guard but the first: guards 3, 7 and 12 become "3,7,12", with 3
    // in the count column. Without guards the last column is empty and the line ends in a tab and
    // the line feed.
    if (!Guards.empty()) Guards += ',';
    Guards += std::to_string(Guard);
  }
  return std::to_string(Trial) + '\t' + Full(Area) + '\t' + Full(Perimeter) + '\t' + std::to_string(Holes) +
         '\t' + std::to_string(RegionGuards.size()) + '\t' + Full(Clearance) + '\t' + Full(StarArea(State)) +
         '\t' + Guards + '\n';
}

}  // namespace

std::string RegionLine(std::int64_t Trial, const TTrialState& State, const TSafeRegion& Region) {
  return FiguresLine(Trial, State, Region.Area, Region.Perimeter, Region.Holes, Region.Guards, Region.Clearance);
}

// A cell has no count of holes, so the column gets a fixed 0 and the line keeps the columns of a
// range trial.
std::string NearestCellLine(std::int64_t Trial, const TTrialState& State, const TNearestCell& Cell) {
  return FiguresLine(Trial, State, Cell.Area, Cell.Perimeter, 0, Cell.Guards, Cell.Clearance);
}

namespace {

// The picture of a trial with its region's outline, guards and figures, whatever the query.
std::string TrialPicture(const TTrialState& State, const std::string& Outline, const std::vector<int>& RegionGuards,
                         const std::vector<std::string>& Figures) {
  // The view starts at (-4, -4), which leaves the margin on all four sides of the data space; the
  // legend's width is added on the right only.
  const double Left = -Margin, Top = -Margin;
  const double Width = DataSpaceSize + 2 * Margin + LegendWidth, Height = DataSpaceSize + 2 * Margin;
  std::string Svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The pixel size is the viewBox size times PixelsPerUnit in both directions, so the scale is
  // equal and circles stay round.
  Svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(Width * PixelsPerUnit) + "\" height=\"" +
         Number(Height * PixelsPerUnit) + "\" viewBox=\"" + Point(Left, Top) + ' ' + Point(Width, Height) + "\">\n";
  Svg += "<title>Safe region of the trial</title>\n";
  // The clip covers the data space and its margin but not the legend's strip, so large circles and
  // long rays are cut off before they reach the legend.
  Svg += "<defs><clipPath id=\"view\"><rect x=\"" + Number(Left) + "\" y=\"" + Number(Top) + "\" width=\"" +
         Number(DataSpaceSize + 2 * Margin) + "\" height=\"" + Number(Height) + "\"/></clipPath></defs>\n";
  Svg += "<rect x=\"" + Number(Left) + "\" y=\"" + Number(Top) + "\" width=\"" + Number(Width) + "\" height=\"" +
         Number(Height) + "\" fill=\"white\"/>\n";
  // Data coordinates: y upwards, the data space from 0 to 100.
  Svg += "<g clip-path=\"url(#view)\"><g transform=\"translate(0 " + Number(DataSpaceSize) + ") scale(1 -1)\">\n";
  // Under the even-odd rule a point inside a hole is enclosed twice and stays unfilled, whatever
  // way the loops turn. The fill is drawn first and the stroke only after the circles and rays, so
  // that they do not cover the outline.
  Svg += "<path d=\"" + Outline + "\" fill=\"" + RegionFill + "\" fill-rule=\"evenodd\" stroke=\"none\"/>\n";
  Svg += "<rect x=\"0\" y=\"0\" width=\"" + Number(DataSpaceSize) + "\" height=\"" + Number(DataSpaceSize) +
         "\" fill=\"none\" stroke=\"black\" stroke-width=\"0.3\"/>\n";
  // In data units. Guards get a ring of 3 * 0.35 = 1.05; the legend repeats 0.35 and 1.05 as
  // literals, which must follow a change here.
  const double ObjectMark = 0.35;
  Svg += "<g fill=\"none\" stroke=\"#a0a0a0\" stroke-width=\"0.08\">\n";
  // The radius is tested in the loop's condition, so a radius of 0 draws no object circles at all.
  for (int I = 0; I < State.UsedObjects() && State.Radius > 0; ++I)
    Svg += "<circle cx=\"" + Number(State.Objects[I].X) + "\" cy=\"" + Number(State.Objects[I].Y) + "\" r=\"" +
           Number(State.Radius) + "\"/>\n";
  Svg += "</g>\n<g stroke=\"" + std::string(RayColour) + "\" stroke-width=\"0.06\">\n";
  for (int Direction = 0; Direction < DirectionCountValue; ++Direction) {
    // The ray's end as the sweep's probes place it: the bearing of the sweep, in extended.
    const TBearing& Bearing = DirectionBearings()[Direction];
    // The ray is drawn as long as the safe distance stored for its direction.
    const double Reach = State.SafeDist[Direction];
    Svg += "<line x1=\"" + Number(State.QueryX) + "\" y1=\"" + Number(State.QueryY) + "\" x2=\"" +
           Number(ProbeCoordinate(Bearing.Cos, Reach, State.QueryX)) + "\" y2=\"" +
           Number(ProbeCoordinate(Bearing.Sin, Reach, State.QueryY)) + "\"/>\n";
  }
  Svg += "</g>\n<path d=\"" + Outline + "\" fill=\"none\" stroke=\"" + RegionStroke + "\" stroke-width=\"0.3\"/>\n";
  Svg += "<g fill=\"black\">\n";
  for (int I = 0; I < State.UsedObjects(); ++I)
    Svg += "<circle cx=\"" + Number(State.Objects[I].X) + "\" cy=\"" + Number(State.Objects[I].Y) + "\" r=\"" + Number(ObjectMark) + "\"/>\n";
  Svg += "</g>\n<g fill=\"none\" stroke=\"" + std::string(GuardColour) + "\" stroke-width=\"0.3\">\n";
  // The ring is wider than the object's dot, so the dot stays visible in its middle.
  for (int Guard : RegionGuards)
    Svg += "<circle cx=\"" + Number(State.Objects[Guard].X) + "\" cy=\"" + Number(State.Objects[Guard].Y) + "\" r=\"" +
           Number(3 * ObjectMark) + "\"/>\n";
  Svg += "</g>\n<circle cx=\"" + Number(State.QueryX) + "\" cy=\"" + Number(State.QueryY) + "\" r=\"" + Number(State.Radius) +
         "\" fill=\"none\" stroke=\"" + QueryColour + "\" stroke-width=\"0.2\" stroke-dasharray=\"1 0.6\"/>\n";
  Svg += "<circle cx=\"" + Number(State.QueryX) + "\" cy=\"" + Number(State.QueryY) + "\" r=\"0.6\" fill=\"" + QueryColour + "\"/>\n";
  // Closes both the flipped group and the clipped one; the legend's text would otherwise be
  // mirrored and cut away.
  Svg += "</g></g>\n";

  // The legend, in the picture's own coordinates (y downwards).
  const double X = DataSpaceSize + Margin + 2, Step = 6;
  double Y = 4;
  Svg += "<g font-family=\"sans-serif\" font-size=\"3\" fill=\"black\">\n";
  // Adds one row and moves Y on by Step. The caller builds Mark from Y before the call, so mark
  // and text share a row. Text enters the SVG unescaped and must hold no '<' or '&'.
  auto Entry = [&](const std::string& Mark, const std::string& Text) {
    Svg += Mark + "<text x=\"" + Number(X + 6) + "\" y=\"" + Number(Y + 1) + "\">" + Text + "</text>\n";
    Y += Step;
  };
  Entry("<rect x=\"" + Number(X) + "\" y=\"" + Number(Y - 1.5) + "\" width=\"4\" height=\"3\" fill=\"" + RegionFill +
            "\" stroke=\"" + RegionStroke + "\" stroke-width=\"0.3\"/>",
        "safe region (exact)");
  Entry("<circle cx=\"" + Number(X + 2) + "\" cy=\"" + Number(Y) + "\" r=\"1.05\" fill=\"none\" stroke=\"" + GuardColour +
            "\" stroke-width=\"0.3\"/>",
        "guard object");
  Entry("<circle cx=\"" + Number(X + 2) + "\" cy=\"" + Number(Y) + "\" r=\"0.35\" fill=\"black\"/>", "object");
  Entry("<circle cx=\"" + Number(X + 2) + "\" cy=\"" + Number(Y) + "\" r=\"1.5\" fill=\"none\" stroke=\"#a0a0a0\" stroke-width=\"0.15\"/>",
        "object's circle");
  Entry("<circle cx=\"" + Number(X + 2) + "\" cy=\"" + Number(Y) + "\" r=\"0.6\" fill=\"" + QueryColour + "\"/>", "query point");
  Entry("<line x1=\"" + Number(X) + "\" y1=\"" + Number(Y) + "\" x2=\"" + Number(X + 4) + "\" y2=\"" + Number(Y) + "\" stroke=\"" +
            QueryColour + "\" stroke-width=\"0.2\" stroke-dasharray=\"1 0.6\"/>",
        "query circle");
  Entry("<line x1=\"" + Number(X) + "\" y1=\"" + Number(Y) + "\" x2=\"" + Number(X + 4) + "\" y2=\"" + Number(Y) + "\" stroke=\"" +
            RayColour + "\" stroke-width=\"0.2\"/>",
        "sampled rays");
  Entry("<rect x=\"" + Number(X) + "\" y=\"" + Number(Y - 1.5) + "\" width=\"4\" height=\"3\" fill=\"none\" stroke=\"black\" stroke-width=\"0.3\"/>",
        "data space");
  // The eight rows above have moved Y from 4 to 52; the gap of 2 puts the first figure at 54, and
  // the five figures end at 72, well above the lower edge at 104.
  Y += 2;
  auto Figure = [&](const std::string& Text) {
    Svg += "<text x=\"" + Number(X) + "\" y=\"" + Number(Y) + "\">" + Text + "</text>\n";
    Y += 4.5;
  };
  for (const std::string& Text : Figures) Figure(Text);
  Svg += "</g>\n</svg>\n";
  return Svg;
}

// The cell's outline as SVG path data: segments, and arcs of the reach circle.
std::string CellPathData(const TNearestCell& Cell) {
  std::string Data;
  const TDataPoint* Previous = nullptr;
  // The boundary is one list of pieces without separate loops, so Previous runs through all of it
  // and only a gap starts a new subpath.
  for (const TCellPiece& Piece : Cell.Boundary) {
    if (!Previous || EndsApart(*Previous, Piece.From))
      Data += (Previous ? "Z M " : "M ") + Point(Piece.From.X, Piece.From.Y) + ' ';
    // Each piece spans less than a half turn from the query point.
    Data += Piece.Arc ? "A " + Number(MaxTravel) + ' ' + Number(MaxTravel) + " 0 0 1 " : std::string("L ");
    Data += Point(Piece.To.X, Piece.To.Y) + ' ';
    Previous = &Piece.To;
  }
  // An empty boundary returns an empty string, which makes a path that draws nothing.
  return Previous ? Data + "Z " : Data;
}

// Rounds to four decimals for reading, where the study line keeps full precision. The first text
// joins the query and the object count, as in "10 nearest, 200 objects".
std::vector<std::string> RegionFigures(const std::string& Query, const TTrialState& State, double Area, int Holes,
                                       std::size_t Guards, double Clearance) {
  return {Query + ", " + std::to_string(State.UsedObjects()) + " objects", "area " + Number(Area),
          "star area " + Number(StarArea(State)), "holes " + std::to_string(Holes) + ", guards " + std::to_string(Guards),
          "clearance " + Number(Clearance)};
}

}  // namespace

std::string RegionSvg(const TTrialState& State, const TSafeRegion& Region) {
  return TrialPicture(State, PathData(Region), Region.Guards,
                      RegionFigures("radius " + Number(State.Radius), State, Region.Area, Region.Holes, Region.Guards.size(),
                                    Region.Clearance));
}

std::string NearestCellSvg(const TTrialState& State, const TNearestCell& Cell) {
  return TrialPicture(State, CellPathData(Cell), Cell.Guards,
                      RegionFigures(std::to_string(State.NearestCount) + " nearest", State, Cell.Area, 0, Cell.Guards.size(),
                                    Cell.Clearance));
}

// Computes the region or cell afresh on each call, as it has no trial context to keep it in. For a
// range query it throws EOutOfRange under the same bounds as the study line.
std::string TrialRegionSvg(const TTrialState& State) {
  if (IsNearestQuery(State)) return NearestCellSvg(State, ComputeNearestCell(State));
  return RegionSvg(State, ComputeBoundedSafeRegion(State));
}

}  // namespace talvenor
