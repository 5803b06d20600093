/*
 * Cuts the grid of configurations into a shard's pieces, runs each piece as one study and passes
 * its finished trials to the observer. RunExperiment reads the points files, gets the trial ranges
 * from ExperimentShardPieces, then builds settings, track and outputs for each piece. A study
 * numbers its trials from zero, so TPieceOutput and TPieceObserver both add the piece's first
 * trial, and the seed moves by the same amount. These three shifts must stay in step for a sharded
 * run to match a whole one. The computed lines travel in the trial's record by slot, metrics
 * first, then the requested trial files.
 */
#include "experiment/run_experiment.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "experiment/experiment_file.h"
#include "experiment/metrics_file.h"
#include "experiment/summary.h"
#include "experiment/trial_metrics.h"
#include "motion/track_report.h"
#include "region/region_report.h"
#include "scene/distribution.h"
#include "scene/points_file.h"
#include "trial/decimal_separator.h"
#include "trial/number_text.h"
#include "procedure/study_reports.h"

namespace talvenor {
namespace {

// Where a trial's files' lines stand in its record: the order RunExperiment
// gives a piece's study its files in.
constexpr std::size_t MetricsFileSlot = 0;
// MetricsLines and TrialFileLines read by these slots, so a change here must go with the order in
// which RunExperiment fills TrialOutputs.
constexpr std::size_t FirstTrialFileSlot = 1;

// from_chars takes '.' as the decimal point whatever the locale. Text that is no number gives 0,
// and anything after the number is ignored.
double Number(const std::string& Text) {
  double Value = 0;
  std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Value;
}

bool Asks(const TExperiment& Experiment, const char* Metric) {
  return std::find(Experiment.Metrics.begin(), Experiment.Metrics.end(), Metric) != Experiment.Metrics.end();
}

// Track goes only into the moves and track files; the exact and region files ignore it, so it may
// be null for them.
std::shared_ptr<const TStudyFile> MakeOutput(TTrialFileKind Kind, std::shared_ptr<TTrackStudy> Track) {
  switch (Kind) {
    case TTrialFileKind::Exact:
      return std::make_shared<TExactBoundaryOutput>();
    case TTrialFileKind::Region:
      return std::make_shared<TRegionOutput>();
    case TTrialFileKind::Moves:
      return std::make_shared<TMovesOutput>(Track);
    case TTrialFileKind::TrackPath:
      return std::make_shared<TTrackPathOutput>(Track);
    case TTrialFileKind::TrackEvents:
      return std::make_shared<TTrackEventsOutput>(Track);
  }
  return nullptr;
}

// A study file of one piece of a configuration's trials: its lines numbered by
// the configuration's trials and led by the configuration's axis values.
class TPieceOutput final : public TStudyFile {
 public:
  TPieceOutput(std::shared_ptr<const TStudyFile> Inner, std::string Columns, std::int64_t FirstTrial)
      : Inner(std::move(Inner)), Columns(std::move(Columns)), FirstTrial(FirstTrial) {}
  std::string Header() const override { return Inner->Header(); }
  std::string TrialLines(TTrialContext& Trial) const override {
    // The shift is made on a copy, as the study's own record must keep its numbering: a piece
    // starting at trial 40 writes its trial 2 as 42.
    TTrialRecord Numbered = Trial.Record;
    Numbered.Trial += FirstTrial;
    // The trial's track and region stay shared with the configuration's other files.
    TTrialContext NumberedTrial(Trial, Numbered);
    const std::string Lines = Inner->TrialLines(NumberedTrial);
    // The metrics file is wrapped with no Columns, because it writes the axis values itself.
    if (Columns.empty()) return Lines;
    std::string Led;
    // A trial may give several lines, and each gets the columns. The step to the next line relies
    // on every line ending in a line feed.
    for (std::size_t Start = 0; Start < Lines.size();) {
      const std::size_t End = Lines.find('\n', Start);
      Led += Columns + Lines.substr(Start, End - Start + 1);
      Start = End + 1;
    }
    return Led;
  }

 private:
  std::shared_ptr<const TStudyFile> Inner;
  std::string Columns;
  std::int64_t FirstTrial;
};

// Follows the axis order of TrialFileHeader, with a tab after each value, so that values stand
// under their names.
std::string AxisColumns(const TExperiment& Experiment, const TConfiguration& Configuration) {
  std::string Columns;
  for (const TAxis& Axis : Experiment.Axes) Columns += Configuration.Value(Axis.Name) + '\t';
  return Columns;
}

// The points of every file the experiment names, read once.
using TPointsOfFiles = std::map<std::string, std::shared_ptr<const TPoints>>;

// The key carries the axis name, so a file and a set of the same name stay apart; PieceSettings
// must build its keys the same way.
TPointsOfFiles ReadInputs(const TExperiment& Experiment) {
  CheckExperimentInputs(Experiment);
  TPointsOfFiles Points;
  // An exported set is always fitted, by its window, as --dataset fits it.
  for (const auto& [Axis, Fit] : {std::pair<std::string, bool>{"objects_file", Experiment.Fit}, {"dataset", true}})
    if (const TAxis* Files = FindAxis(Experiment, Axis))
      for (const std::string& File : Files->Values)
        Points.emplace(Axis + ':' + File,
                       std::make_shared<TPoints>(ReadObjectsFile(PointsInputPath(Experiment, Axis, File), Fit)));
  return Points;
}

// The study of a piece of a configuration's trials, as the command line's
// options would set it: `--radius R --objects N ... --seed B --seed-step 1`.
TStudySettings PieceSettings(const TExperiment& Experiment, const TConfiguration& Cell, const TExperimentPiece& Piece,
                             const TPointsOfFiles& Points) {
  TStudySettings Study;
  // The radius is read as the window reads its text, with the separator in force.
  Study.RadiusText = Cell.Value("radius");
  std::replace(Study.RadiusText.begin(), Study.RadiusText.end(), '.', DecimalSeparator());
  if (const std::string K = Cell.Value("knn"); !K.empty()) {
    Study.NearestCount = static_cast<int>(Number(K));
    Study.RadiusText = "0";  // as --knn sets it: no object has a radius circle
  }
  // Without an objects value the text is 10, and the file placer learns from its second argument
  // that no count was given.
  const std::string Objects = Cell.Value("objects");
  Study.ObjectsText = Objects.empty() ? "10" : Objects;
  Study.TrialsText = IntToStr(Piece.Trials.End - Piece.Trials.First);
  // Trial T of a configuration gets the configuration's seed plus T wherever the cuts fall: with
  // seed 100, a piece from trial 40 starts at 140 and its third trial uses 142. The unsigned sum
  // wraps past 4294967295 instead of overflowing.
  const std::uint32_t Seed = ConfigurationSeed(Experiment, Cell) + static_cast<std::uint32_t>(Piece.Trials.First);
  // Seeds in the upper half of the unsigned range become negative text: 4294967295 gives -1.
  Study.SeedText = IntToStr(static_cast<std::int32_t>(Seed));
  Study.SeedStep = 1;
  // A file is taken before a set, and a set before a distribution; uniform leaves ObjectPlacer as
  // TStudySettings made it.
  if (const std::string File = Cell.Value("objects_file"); !File.empty()) {
    Study.ObjectPlacer = std::make_shared<TFilePlacer>(Points.at("objects_file:" + File), !Objects.empty(), File);
  } else if (const std::string Set = Cell.Value("dataset"); !Set.empty()) {
    Study.ObjectPlacer = std::make_shared<TFilePlacer>(Points.at("dataset:" + Set), !Objects.empty(), Set);
  } else if (Cell.Value("distribution") != "uniform") {
    Study.ObjectPlacer = ParseDistribution(Cell.Value("distribution"));
  }
  return Study;
}

// Null stands for a configuration without moving clients. An empty leg leaves the default of the
// track's settings in place.
std::shared_ptr<TTrackStudy> TrackOf(const TConfiguration& Cell) {
  if (Cell.Value("track").empty()) return nullptr;
  auto Track = std::make_shared<TTrackStudy>();
  ReadPathKind(Cell.Value("track"), Track->Settings.Kind);
  Track->Settings.Length = Number(Cell.Value("track_length"));
  if (const std::string Leg = Cell.Value("leg"); !Leg.empty()) Track->Settings.Leg = Number(Leg);
  Track->Settings.Period = Number(Cell.Value("period"));
  return Track;
}

// Reports the same trial numbers as TPieceOutput writes into the lines. It holds references, so
// the cell and the observer must outlive the study.
class TPieceObserver final : public TStudyObserver {
 public:
  TPieceObserver(const TConfiguration& Cell, std::int64_t First, TExperimentObserver& Observer)
      : Cell(Cell), First(First), Observer(Observer) {}
  void TrialDone(const TTrialRecord& Record) override {
    TTrialRecord Numbered = Record;
    Numbered.Trial += First;
    Observer.TrialDone(Cell, Numbered);
  }

 private:
  const TConfiguration& Cell;
  std::int64_t First;
  TExperimentObserver& Observer;
};

class TSummaryObserver final : public TExperimentObserver {
 public:
  explicit TSummaryObserver(const TStudyFile& Summary) : Writer(Summary) {}
  void TrialDone(const TConfiguration& /*Cell*/, const TTrialRecord& Record) override {
    Text += Writer.Trial(MetricsLines(Record));
  }
  // Must be declared before Text, whose initializer calls Writer.Start(): members are initialized
  // in the order of their declaration.
  TStudyFileWriter Writer;
  std::string Text = Writer.Start();
};

}  // namespace

const std::string& MetricsLines(const TTrialRecord& Record) { return Record.OutputLines.at(MetricsFileSlot); }

// File is an index into the run's TrialFiles counted from 0, so the second requested file is read
// from slot 2.
const std::string& TrialFileLines(const TTrialRecord& Record, std::size_t File) {
  return Record.OutputLines.at(FirstTrialFileSlot + File);
}

// Only the ratios between configurations matter, since ExperimentShardPieces divides by the total.
// With 100 objects, exact_distance and region and no track, the cost is 10 + 100 * (1 + 1 + 4) =
// 610. The fixed 10 keeps a trial of no objects from costing nothing.
std::uint64_t EstimatedTrialCost(const TExperiment& Experiment, const TConfiguration& Cell) {
  const std::string Objects = Cell.Value("objects");
  // A file's points without an objects count: about a thousand, as a guess that needs no reading.
  const std::uint64_t Count = Objects.empty() ? 1000 : std::stoull(Objects);
  std::uint64_t PerObject = 1;
  if (Asks(Experiment, "exact_distance")) PerObject += 1;
  if (Asks(Experiment, "region")) PerObject += 4;
  // A track_length of 100 with a period of 0.5 adds 100 * (1 + 2) / 10 = 30 per object; a fraction
  // is dropped.
  if (!Cell.Value("track").empty())
    PerObject +=
        static_cast<std::uint64_t>(Number(Cell.Value("track_length")) * (1 + 1 / Number(Cell.Value("period"))) / 10);
  return 10 + Count * PerObject;
}

// Each shard works out its cuts alone from the whole grid, so all shards must use the same
// experiment and Count, or trials would be repeated or lost. A shard's end is computed just as the
// next shard's start, which puts each trial in one part. One configuration of 10 trials cut in 3
// gives trials 0 to 2, 3 to 6 and 7 to 9.
std::vector<TExperimentPiece> ExperimentShardPieces(const TExperiment& Experiment, const TStudyShard& Shard) {
  const std::vector<TConfiguration> Grid = ExperimentConfigurations(Experiment);
  using TWide = unsigned __int128;
  std::vector<std::uint64_t> Costs;
  // Kept in 128 bits, because cost times trials, multiplied again by twice the parts in PartOf,
  // can exceed 64 bits.
  TWide Total = 0;
  for (const TConfiguration& Cell : Grid) {
    Costs.push_back(EstimatedTrialCost(Experiment, Cell));
    Total += static_cast<TWide>(Costs.back()) * static_cast<std::uint64_t>(Experiment.Trials);
  }
  const auto Parts = static_cast<std::uint64_t>(Shard.Count);
  std::vector<TExperimentPiece> Pieces;
  TWide Before = 0;  // the cost of the trials of the earlier configurations
  for (std::size_t C = 0; C < Grid.size(); ++C) {
    // The part of trial T: floor(N * (Before + (T + 1/2) cost) / Total), in integers.
    auto PartOf = [&](std::int64_t T) {
      return static_cast<std::int64_t>(Parts * (2 * Before + (2 * static_cast<TWide>(T) + 1) * Costs[C]) / (2 * Total));
    };
    // PartOf never falls as T grows, which is what allows a binary search. If no trial here
    // reaches Part, the result is the trial count, so a shard that starts later gets an empty
    // range.
    auto FirstInPart = [&](std::int64_t Part) {
      std::int64_t Low = 0, High = Experiment.Trials;  // the first trial whose part is at least Part
      while (Low < High) {
        const std::int64_t Middle = Low + (High - Low) / 2;
        if (PartOf(Middle) >= Part)
          High = Middle;
        else
          Low = Middle + 1;
      }
      return Low;
    };
    const TTrialRange Range{FirstInPart(Shard.Index), FirstInPart(Shard.Index + 1)};
    // A shard gets no piece for a configuration it does not touch, and with more parts than trials
    // it may hold no piece at all.
    if (Range.End > Range.First) Pieces.push_back({static_cast<std::int64_t>(C), Range});
    Before += static_cast<TWide>(Costs[C]) * static_cast<std::uint64_t>(Experiment.Trials);
  }
  return Pieces;
}

// The blank track study only lets the output be built to ask for its header; no trial is computed
// with it.
std::string TrialFileHeader(const TExperiment& Experiment, TTrialFileKind Kind) {
  std::string Header;
  for (const TAxis& Axis : Experiment.Axes) Header += Axis.Name + '\t';
  return Header + MakeOutput(Kind, std::make_shared<TTrackStudy>())->Header();
}

// Pieces run one at a time in grid order, and the threads are given to the study of each. A stop
// can leave Completed below Trials with no Error set, so callers must compare the two to notice
// it.
TExperimentResult RunExperiment(const TExperiment& Experiment, const TExperimentRun& Run,
                                TExperimentObserver& Observer) {
  const TPointsOfFiles Points = ReadInputs(Experiment);
  const std::vector<TConfiguration> Grid = ExperimentConfigurations(Experiment);
  const std::vector<TExperimentPiece> Pieces = ExperimentShardPieces(Experiment, Run.Shard);
  TExperimentResult Result;
  for (const TExperimentPiece& Piece : Pieces) Result.Trials += Piece.Trials.End - Piece.Trials.First;
  Observer.ExperimentStarted(Result.Trials);
  for (const TExperimentPiece& Piece : Pieces) {
    if (Run.StopRequested && Run.StopRequested->load()) break;
    const TConfiguration& Cell = Grid[static_cast<std::size_t>(Piece.Configuration)];
    TStudySettings Study = PieceSettings(Experiment, Cell, Piece, Points);
    Study.Threads = Run.Threads;
    Study.StopRequested = Run.StopRequested;
    // The piece's metrics file and trial files share this one track study.
    const std::shared_ptr<TTrackStudy> Track = TrackOf(Cell);
    const std::string Columns = AxisColumns(Experiment, Cell);
    Study.TrialOutputs.resize(FirstTrialFileSlot);
    Study.TrialOutputs[MetricsFileSlot] = std::make_shared<TPieceOutput>(
        std::make_shared<TExperimentMetricsFile>(Experiment, Cell, Track), std::string(), Piece.Trials.First);
    // Appending in the order of Run.TrialFiles is what makes the index taken by TrialFileLines
    // match.
    for (TTrialFileKind Kind : Run.TrialFiles)
      Study.TrialOutputs.push_back(
          std::make_shared<TPieceOutput>(MakeOutput(Kind, Track), Columns, Piece.Trials.First));
    TPieceObserver PieceObserver(Cell, Piece.Trials.First, Observer);
    const TStudyResult Done = RunStudy(Study, PieceObserver);
    // Added before the error check, so trials completed ahead of a failure still count.
    Result.Completed += Done.Completed;
    if (Done.Error) {
      Result.Error = "configuration " + Cell.Label() + ": " + *Done.Error;
      break;
    }
  }
  return Result;
}

// No stop flag is set, so only an error ends the run early, and the text gathered until then is
// dropped by the throw. Finish comes last because the final configuration's lines are still
// pending until then.
std::string RunExperimentSummary(const TExperiment& Experiment, int Threads) {
  TExperimentRun Run;
  Run.Threads = Threads;
  const TExperimentSummaryFile Summary(Experiment);
  TSummaryObserver Observer(Summary);
  const TExperimentResult Result = RunExperiment(Experiment, Run, Observer);
  if (Result.Error) throw EExperimentError(*Result.Error);
  return Observer.Text + Observer.Writer.Finish();
}

}  // namespace talvenor
