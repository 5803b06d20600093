/*
 * Turns a TOML text into a checked experiment, reporting faults in it with the file name and line.
 * ParseExperiment reads each key through TReader, puts the axes in their fixed order and limits
 * the size of the grid, and only then does CheckFit lay the grid out and test which settings go
 * together. Points files are not opened on that path: CheckExperimentInputs reads them, as a
 * separate step on the parsed experiment.
 */
#include "experiment/experiment_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "motion/path.h"
#include "scene/datasets.h"
#include "scene/distribution.h"
#include "scene/points_file.h"
#include "trial/number_text.h"
#include "trial/trial_state.h"

namespace talvenor {
namespace {

// Every contact of a periodic client and every leg of a walk is kept while a
// trial's files are written (as for the command line's --period and --leg).
constexpr double MaxTrackSteps = 1e7;

// The grid is laid out whole (for its checks, seeds and shards), a few hundred
// bytes a configuration: a hundred thousand is far beyond any experiment's.
constexpr std::uint64_t MaxConfigurations = 100000;

// Decides which TOML types an axis takes: a count needs an integer, a positive real takes an
// integer or a float, and a name needs a string.
enum class TKind { PositiveReal, Count, Name };

struct TAxisRule {
  TKind Kind;
  std::int64_t Least = 0, Most = 0;  // for counts
};

// Its keys are also the axis names ParseExperiment recognises. A new axis must be added to
// AxisNames as well, since the axes are collected by that list: one that has only a rule would be
// parsed and then dropped.
const std::map<std::string, TAxisRule>& AxisRules() {
  static const std::map<std::string, TAxisRule> Rules = {
      {"radius", {TKind::PositiveReal}},
      {"knn", {TKind::Count, 1, MaxObjects}},
      {"objects", {TKind::Count, 0, MaxObjects}},
      {"distribution", {TKind::Name}},
      {"objects_file", {TKind::Name}},
      {"dataset", {TKind::Name}},
      {"track", {TKind::Name}},
      {"track_length", {TKind::PositiveReal}},
      {"leg", {TKind::PositiveReal}},
      {"period", {TKind::PositiveReal}},
  };
  return Rules;
}

// Reads a canonical number text the same way in every locale. A text that is no number, an empty
// one included, gives 0, so callers that divide by the result must ask only for settings the cell
// has.
double Number(const std::string& Text) {
  double Value = 0;
  std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Value;
}

int LineOf(const toml::node& Node) { return static_cast<int>(Node.source().begin.line); }

class TReader {
 public:
  explicit TReader(std::string FileName) : FileName(std::move(FileName)) {}

  // Never returns, which is what lets the callers use an optional right after testing it, without
  // an else branch.
  [[noreturn]] void Fail(int Line, const std::string& Message) const {
    throw EExperimentError(FileName + ':' + std::to_string(Line) + ": " + Message);
  }

  std::int64_t Integer(const toml::node& Node, const std::string& Key, std::int64_t Least, std::int64_t Most) const {
    // value_exact does not convert, so 5.0 and "5" are refused where 5 is accepted.
    const auto Value = Node.value_exact<std::int64_t>();
    if (!Value) Fail(LineOf(Node), Key + " needs a whole number");
    if (*Value < Least || *Value > Most)
      Fail(LineOf(Node), Key + " needs a whole number from " + std::to_string(Least) + " to " + std::to_string(Most) +
                             ", not " + std::to_string(*Value));
    return *Value;
  }

  // One value of an axis as its canonical text.
  std::string AxisValue(const toml::node& Node, const std::string& Name) const {
    const TAxisRule& Rule = AxisRules().at(Name);
    if (Rule.Kind == TKind::Count) return std::to_string(Integer(Node, Name, Rule.Least, Rule.Most));
    if (Rule.Kind == TKind::Name) {
      const auto Text = Node.value_exact<std::string>();
      if (!Text) Fail(LineOf(Node), Name + " needs a text");
      CheckName(Node, Name, *Text);
      return *Text;
    }
    std::optional<double> Value;
    // An integer is taken as the double nearest to it, so 10 and 10.0 end up as the same canonical
    // text and count as the same value.
    if (Node.is_integer()) Value = static_cast<double>(*Node.value<std::int64_t>());
    if (Node.is_floating_point()) Value = *Node.value<double>();
    if (!Value) Fail(LineOf(Node), Name + " needs a number");
    // TOML can write nan and inf. The negated comparison catches nan along with zero and negative
    // numbers; infinity needs its own test.
    if (!(*Value > 0) || std::isinf(*Value)) Fail(LineOf(Node), Name + " needs a positive number");
    return FormatFull(*Value, StudyFileSeparator);
  }

  // Checks only that a name can be understood; the parsed path kind and distribution are discarded
  // and the text itself is kept. For a file or dataset name it asks merely that it is not empty.
  void CheckName(const toml::node& Node, const std::string& Name, const std::string& Text) const {
    if (Name == "track") {
      TPathKind Kind;
      if (!ReadPathKind(Text, Kind)) Fail(LineOf(Node), "track is 'line', 'waypoint' or 'walk', not '" + Text + "'");
    } else if (Name == "distribution") {
      try {
        ParseDistribution(Text);
      } catch (const EDistributionError& Error) {
        Fail(LineOf(Node), std::string("distribution: ") + Error.what());
      }
    } else if (Text.empty()) {
      Fail(LineOf(Node), Name + " needs a file name");
    }
  }

  TAxis Axis(const std::string& Name, const toml::node& Node, int KeyLine) const {
    TAxis Axis{Name, KeyLine, {}, {}};
    auto Add = [&](const toml::node& Element) {
      std::string Value = AxisValue(Element, Name);
      // Compares canonical texts, not the spelling in the file, so radius = [10, 10.0] is refused
      // as a duplicate. Without this two cells would have the same settings and hence the same
      // seed.
      if (std::find(Axis.Values.begin(), Axis.Values.end(), Value) != Axis.Values.end())
        Fail(LineOf(Element), Name + " lists " + Value + " twice");
      Axis.Values.push_back(std::move(Value));
      Axis.ValueLines.push_back(LineOf(Element));
    };
    if (const toml::array* List = Node.as_array()) {
      if (List->empty()) Fail(KeyLine, Name + " is an empty list: an axis needs at least one value");
      for (const toml::node& Element : *List) Add(Element);
    } else {
      Add(Node);  // a single value is an axis of one
    }
    return Axis;
  }

  std::vector<std::string> Metrics(const toml::node& Node, int KeyLine) const {
    const toml::array* List = Node.as_array();
    if (!List) Fail(KeyLine, "metrics needs a list of names");
    if (List->empty()) Fail(KeyLine, "metrics is an empty list");
    std::vector<std::string> Wanted;
    for (const toml::node& Element : *List) {
      const auto Name = Element.value_exact<std::string>();
      if (!Name || std::find(MetricNames.begin(), MetricNames.end(), *Name) == MetricNames.end())
        Fail(LineOf(Element), "metrics are safe_distance, exact_distance, region, moves and objects_sent");
      if (std::find(Wanted.begin(), Wanted.end(), *Name) != Wanted.end())
        Fail(LineOf(Element), *Name + " is listed twice");
      Wanted.push_back(*Name);
    }
    std::vector<std::string> Ordered;  // in the summary's fixed order
    for (const std::string& Name : MetricNames)
      if (std::find(Wanted.begin(), Wanted.end(), Name) != Wanted.end()) Ordered.push_back(Name);
    return Ordered;
  }

 private:
  std::string FileName;
};

// The settings that do not fit together, met in the grid's order.
void CheckFit(const TReader& Reader, const TExperiment& Experiment, const std::map<std::string, int>& Lines) {
  // Asks whether the file itself has the key. The configurations cannot tell, since defaults are
  // already filled in there: a track has a period of 1 even when none was written.
  auto Given = [&](const std::string& Key) { return Lines.count(Key) != 0; };
  auto LineOfKey = [&](const std::string& Key) { return Lines.at(Key); };
  // Never empty, because Axis refuses an empty list, so Grid.front() below is valid. Its size has
  // been limited before this call.
  const std::vector<TConfiguration> Grid = ExperimentConfigurations(Experiment);
  if (Given("radius") && Given("knn"))
    Reader.Fail(std::max(LineOfKey("radius"), LineOfKey("knn")),
                "configuration " + Grid.front().Label() +
                    ": radius and knn do not fit together (a query has one or the other)");
  if (Given("distribution") && Given("objects_file"))
    Reader.Fail(std::max(LineOfKey("distribution"), LineOfKey("objects_file")),
                "configuration " + Grid.front().Label() + ": distribution and objects_file do not fit together");
  for (const char* Other : {"distribution", "objects_file"})
    if (Given("dataset") && Given(Other))
      Reader.Fail(std::max(LineOfKey("dataset"), LineOfKey(Other)),
                  "configuration " + Grid.front().Label() + ": dataset and " + Other + " do not fit together");
  if (Given("fit") && !Given("objects_file")) Reader.Fail(LineOfKey("fit"), "fit needs objects_file");
  for (const char* Key : {"track_length", "leg", "period"})
    if (Given(Key) && !Given("track")) Reader.Fail(LineOfKey(Key), std::string(Key) + " needs track");
  const auto& Metrics = Experiment.Metrics;
  for (const char* Metric : {"moves", "objects_sent"})
    if (std::find(Metrics.begin(), Metrics.end(), Metric) != Metrics.end() && !Given("track"))
      Reader.Fail(LineOfKey("metrics"), std::string("the ") + Metric + " metric needs track");
  // One unfit cell refuses the whole experiment: with knn 8 and objects 5 and 20, the cell with 5
  // objects fails although the other would do.
  for (const TConfiguration& Cell : Grid) {
    // K nearest of N objects: the answer can change only while some object is left out.
    const bool FromPoints = !Cell.Value("objects_file").empty() || !Cell.Value("dataset").empty();
    // Skipped for points from a file or dataset, whose number is not known here. Otherwise knn
    // must stay below the object count: with the default 10 objects, 9 passes and 10 is refused.
    if (const std::string K = Cell.Value("knn"); !K.empty() && !FromPoints) {
      const std::string Objects = Cell.Value("objects").empty() ? "10" : Cell.Value("objects");
      if (Number(K) >= Number(Objects))
        Reader.Fail(LineOfKey("knn"), "configuration " + Cell.Label() + ": knn needs fewer than the " + Objects +
                                          " objects, from 1 to " + IntToStr(static_cast<int>(Number(Objects)) - 1));
    }
    const std::string Track = Cell.Value("track");
    // Track is not empty here, since leg without track was refused above. Listing the tracks line
    // and walk together with leg also fails, at the cell with the line.
    if (Given("leg") && Track != "walk")
      Reader.Fail(LineOfKey("leg"), "configuration " + Cell.Label() + ": leg belongs to a walk, not to a " + Track);
    if (Track.empty()) continue;
    const double Length = Number(Cell.Value("track_length"));
    // A length of 100 with period 0.0001 makes about a million steps and passes; with 0.000001 it
    // makes about a hundred million and is refused. A quotient that overflows to infinity is
    // refused too. If the file has no period key there is no line for it, so the track's line is
    // named.
    if (Length / Number(Cell.Value("period")) > MaxTrackSteps)
      Reader.Fail(Given("period") ? LineOfKey("period") : LineOfKey("track"),
                  "configuration " + Cell.Label() + ": period is too short for the track's length");
    if (Track == "walk" && Length / Number(Cell.Value("leg")) > MaxTrackSteps)
      Reader.Fail(Given("leg") ? LineOfKey("leg") : LineOfKey("track"),
                  "configuration " + Cell.Label() + ": leg is too short for the track's length");
  }
}

}  // namespace

TExperiment ParseExperiment(const std::string& Text, const std::string& FileName) {
  const TReader Reader(FileName);
  toml::table Table;
  try {
    // A syntax error is rethrown as EExperimentError, so callers meet one error type for a
    // malformed text and for a wrong value. TOML forbids repeating a key, so the loop below sees
    // each name once.
    Table = toml::parse(Text, FileName);
  } catch (const toml::parse_error& Error) {
    Reader.Fail(static_cast<int>(Error.source().begin.line), std::string(Error.description()));
  }
  TExperiment Experiment;
  Experiment.FileName = FileName;
  std::map<std::string, int> Lines;  // the line of every key given
  std::map<std::string, TAxis> Axes;
  // The table is sorted by key, not kept in the file's order, so the fault reported first need not
  // be the topmost one in the file.
  for (auto&& [Key, Node] : Table) {
    const std::string Name(Key.str());
    const int Line = static_cast<int>(Key.source().begin.line);
    Lines[Name] = Line;
    if (Name == "trials") {
      Experiment.Trials = Reader.Integer(Node, Name, 1, std::int64_t{1} << 40);
    } else if (Name == "seed") {
      Experiment.Seed = static_cast<std::uint32_t>(Reader.Integer(Node, Name, 0, 0xFFFFFFFFLL));
    } else if (Name == "fit") {
      const auto Fit = Node.value_exact<bool>();
      if (!Fit) Reader.Fail(LineOf(Node), "fit needs true or false");
      Experiment.Fit = *Fit;
    } else if (Name == "metrics") {
      Experiment.Metrics = Reader.Metrics(Node, Line);
    } else if (AxisRules().count(Name) != 0) {
      Axes.emplace(Name, Reader.Axis(Name, Node, Line));
    } else {
      Reader.Fail(Line, "unknown key '" + Name +
                            "': the keys are trials, seed, metrics, fit, radius, knn, objects, distribution, "
                            "objects_file, dataset, track, track_length, leg and period");
    }
  }
  // Puts the axes in AxisNames order whatever order the file has them in. That order decides which
  // axis varies fastest and thus each configuration's index, so moving keys around in the file
  // leaves the grid unchanged.
  for (const std::string& Name : AxisNames)
    if (auto Axis = Axes.find(Name); Axis != Axes.end()) Experiment.Axes.push_back(Axis->second);
  std::uint64_t Configurations = 1;
  for (const TAxis& Axis : Experiment.Axes) {
    // Tested after each factor, so the product stops growing once past the limit instead of
    // wrapping round. 1000 radii and 200 objects values give 200000 and fail at the objects axis.
    // This has to come before CheckFit, which builds the whole grid in memory.
    Configurations *= Axis.Values.size();
    if (Configurations > MaxConfigurations)
      Reader.Fail(Axis.Line, "the grid has more than " + std::to_string(MaxConfigurations) + " configurations");
  }
  // CheckFit looks lines up with at(), which throws for a missing key; this gives metrics a line
  // even when the default list stands.
  if (!Lines.count("metrics")) Lines["metrics"] = 1;
  CheckFit(Reader, Experiment, Lines);
  return Experiment;
}

TExperiment ReadExperimentFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw EExperimentError(FileName + ": cannot open the experiment file");
  std::ostringstream Text;
  // An empty file leaves Text empty, and that parses as an experiment made of defaults alone.
  Text << In.rdbuf();
  return ParseExperiment(Text.str(), FileName);
}

// A relative name is taken from the experiment file's folder, not the working directory:
// points.txt named in grids/a.toml means grids/points.txt. An absolute path is returned unchanged.
std::string ExperimentInputPath(const TExperiment& Experiment, const std::string& PointsFile) {
  const std::filesystem::path Path(PointsFile);
  if (Path.is_absolute()) return PointsFile;
  return (std::filesystem::path(Experiment.FileName).parent_path() / Path).string();
}

namespace {

// The points files (or exported sets) of one axis: each readable, each with
// as many points as every objects value asks for.
void CheckPointsInputs(const TExperiment& Experiment, const TAxis& Files) {
  const TAxis* Objects = FindAxis(Experiment, "objects");
  for (std::size_t I = 0; I < Files.Values.size(); ++I) {
    const std::string Where = Experiment.FileName + ':' + std::to_string(Files.ValueLines[I]) + ": ";
    std::size_t Count = 0;
    try {
      // Reads the whole file just to count its points, which also brings out its faults now; they
      // are rethrown with the line of the value that named the file.
      Count = ReadPointsFile(PointsInputPath(Experiment, Files.Name, Files.Values[I])).size();
    } catch (const EPointsFileError& Error) {
      throw EExperimentError(Where + Error.what());
    }
    // Without an objects axis there is no count to hold the file to. With objects 20 and 60, a
    // file of 50 points is refused because of the 60. std::stoul can rely on the values, which
    // Integer has already checked and rewritten as plain digits.
    if (Objects)
      for (const std::string& Wanted : Objects->Values)
        if (std::stoul(Wanted) > Count)
          throw EExperimentError(Where + "objects " + Wanted + " asks for more points than " + Files.Values[I] +
                                 " holds (" + std::to_string(Count) + ")");
  }
}

}  // namespace

// Only a points file depends on where the experiment lies; a dataset's path is found from its name
// without looking at the experiment.
std::string PointsInputPath(const TExperiment& Experiment, const std::string& Axis, const std::string& Value) {
  return Axis == "dataset" ? DatasetPath(Value, DatasetFolder("")).string() : ExperimentInputPath(Experiment, Value);
}

// ParseExperiment does not call this, so a caller that wants missing or short inputs found before
// the trials start has to. At most one of the two axes is present in a parsed experiment, since
// CheckFit refuses them together.
void CheckExperimentInputs(const TExperiment& Experiment) {
  for (const char* Axis : {"objects_file", "dataset"})
    if (const TAxis* Files = FindAxis(Experiment, Axis)) CheckPointsInputs(Experiment, *Files);
}

}  // namespace talvenor
