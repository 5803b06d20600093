/*
 * Turns the command line into a TCliOptions: the study's settings, the files asked for, and the
 * resolved arguments that identify the study. ParseCliOptions applies each option through a table
 * of setters and only then checks how the options fit together, so their order on the command line
 * does not matter. LoadObjectsFile is a later step, since it needs the parsed options to read the
 * points and build the object placer from them. A command line that does not fit is reported as a
 * TUsageError, while some unreadable texts are left for the trials to fail on.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "cli/nearest_name.h"
#include "cli/shard.h"
#include "drawing/chart.h"
#include "drawing/map.h"
#include "region/region_range.h"
#include "region/region_report.h"
#include "scene/datasets.h"
#include "scene/distribution.h"
#include "scene/points_file.h"
#include "trial/number_text.h"
#include "procedure/study_reports.h"
#include "trial/trial_errors.h"
#include "trial/trial_state.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// A negative step is allowed: the cast wraps modulo 2^32, so -1 becomes 4294967295, and adding
// that to a 32-bit seed lowers it by one.
std::uint32_t ReadSeedStep(const std::string& Text) {
  try {
    return static_cast<std::uint32_t>(StrToInt(Text));
  } catch (const std::exception&) {
    throw TUsageError("--seed-step needs a whole number, not '" + Text + "'");
  }
}

TSweepKind ReadSweep(const std::string& Text) {
  if (Text == "fast") return TSweepKind::Fast;
  if (Text == "reference") return TSweepKind::Reference;
  throw TUsageError("--sweep is 'fast' or 'reference', not '" + Text + "'");
}

TRowFormat ReadFormat(const std::string& Text) {
  if (Text == "rows") return TRowFormat::Rows;
  if (Text == "table") return TRowFormat::Table;
  throw TUsageError("--format is 'rows' or 'table', not '" + Text + "'");
}

// K of --knn: from 1 to one less than the objects when their count is known
// here (not for a points file's every point), so that the answer can change.
int ReadNearestCount(const std::string& Text, const std::string& ObjectsText, bool CountKnown) {
  // The bound used when the count is not known. With --objects 10 it becomes 10 and K may be 1 to
  // 9; with a points file K may go up to MaxObjects - 1.
  std::int64_t Objects = MaxObjects;
  if (CountKnown) {
    try {
      Objects = std::min<std::int64_t>(StrToInt(ObjectsText), MaxObjects);
    } catch (const EConvertError&) {
      CountKnown = false;  // left for the trials to fail on
    }
  }
  // Stays 0 when the text is not a number, so the range test below refuses it with the same
  // message as a number out of range.
  std::int64_t K = 0;
  try {
    K = StrToInt(Text);
  } catch (const EConvertError&) {
  }
  // Tested before K, because with fewer than 2 objects the range in the next message would be
  // empty.
  if (Objects < 2) throw TUsageError("--knn needs at least 2 objects, so that the answer can change");
  if (K < 1 || K >= Objects)
    throw TUsageError("--knn needs a whole number from 1 to " + IntToStr(Objects - 1) +
                      (CountKnown ? " (one less than the objects)" : "") + ", not '" + Text + "'");
  return static_cast<int>(K);
}

// The options that change no output byte, left out of the study's arguments.
// --data-dir only says where the named point set is exported.
bool ChangesNoOutput(const std::string& Name) {
  // Leaving these out lets the shards of a study record the same arguments as the whole study,
  // however many threads ran them and wherever their files went.
  return Name == "--threads" || Name == "--shard" || Name == "--output-dir" || Name == "--stdout-file" ||
         Name == "--data-dir";
}
// The most contacts or legs a track may have, as length over period or over leg. At the default
// length of 100, a period of 0.001 gives 100000 contacts and passes, while 0.000001 gives 100
// million and is refused.
constexpr double MaxTrackSteps = 1e7;

TPathKind ReadTrackKind(const std::string& Text) {
  TPathKind Kind = TPathKind::Line;
  if (!ReadPathKind(Text, Kind)) throw TUsageError("--track is 'line', 'waypoint' or 'walk', not '" + Text + "'");
  return Kind;
}

// Unreadable text leaves Value at 0, so it fails the same test as zero and negative numbers. The
// test is written as not greater than zero so that it refuses NaN too, for which every comparison
// is false; infinity needs its own test.
double ReadPositive(const std::string& Name, const std::string& Text) {
  double Value = 0;
  try {
    Value = static_cast<double>(StrToFloat(Text));
  } catch (const std::exception&) {
  }
  if (!(Value > 0) || std::isinf(Value)) throw TUsageError(Name + " needs a positive number, not '" + Text + "'");
  return Value;
}

TDataPoint ReadQuery(const std::string& Text) {
  // Two numbers in '.' notation, as a points file holds them, whatever the locale.
  const std::size_t Comma = Text.find(',');
  // The whole field must be used up, which refuses trailing text and spaces; from_chars itself
  // refuses a leading space or plus sign. The text is split at its first comma, so "1,2,3" fails
  // because "2,3" is not one number.
  auto Read = [&](std::string_view Field, double& Value) {
    const auto [End, Error] = std::from_chars(Field.data(), Field.data() + Field.size(), Value);
    return !Field.empty() && Error == std::errc() && End == Field.data() + Field.size() && std::isfinite(Value);
  };
  TDataPoint Query;
  if (Comma == std::string::npos || !Read(std::string_view(Text).substr(0, Comma), Query.X) ||
      !Read(std::string_view(Text).substr(Comma + 1), Query.Y))
    throw TUsageError("--query needs a point x,y, not '" + Text + "'");
  return Query;
}

// The parser's own error is turned into a TUsageError, so that a bad distribution counts as a
// command line that does not fit, with the option named in front of the message.
std::shared_ptr<const TObjectPlacer> ReadDistribution(const std::string& Text) {
  try {
    return ParseDistribution(Text);
  } catch (const EDistributionError& Error) {
    throw TUsageError(std::string("--distribution: ") + Error.what());
  }
}

// hardware_concurrency may return 0 when the number is not known; the clamp makes that one thread,
// and holds large machines to the limit that --threads has.
int AllCores() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, static_cast<unsigned>(MaxStudyThreads)));
}

// The options that take no value, and what each sets.
std::map<std::string, bool*> CliFlags(TCliOptions& Options) {
  // The pointers lead into the Options passed in, so the map may be used only while that object
  // lives and stays in place.
  return {{"--help", &Options.Help},       {"-h", &Options.Help}, {"--version", &Options.Version},
          {"--fit", &Options.Fit},         {"--list-datasets", &Options.ListDatasets}};
}

}  // namespace

// The options here are a throwaway: only the map's names are looked up and no flag is set. The
// whole argument must match, so "--fit=1" is not a flag.
bool IsCliFlag(const std::string& Argument) {
  TCliOptions Options;
  return CliFlags(Options).contains(Argument);
}

// Unreadable text leaves Threads at 0, which is below the range and gets the same message as a
// number outside it.
int ReadThreads(const std::string& Text) {
  int Threads = 0;
  try {
    Threads = StrToInt(Text);
  } catch (const std::exception&) {
  }
  if (Threads < 1 || Threads > MaxStudyThreads)
    throw TUsageError("--threads needs a whole number from 1 to " + IntToStr(MaxStudyThreads) + ", not '" + Text + "'");
  return Threads;
}

void AddTrialFile(TCliOptions& Options, const std::string& Path, std::shared_ptr<const TStudyFile> Output,
                  const std::string& Option) {
  if (Path.empty()) return;  // an empty name asks for no file, as for the other file options
  // Copies the pointer; it has to come before the move in the next line, which leaves Output
  // empty.
  Options.TrialFiles.push_back({Path, Output, Option});
  Options.Study.TrialOutputs.push_back(std::move(Output));
}

TCliOptions ParseCliOptions(const std::vector<std::string>& Arguments) {
  TCliOptions Options;
  // Set before the arguments are read, so that --threads replaces it.
  Options.Study.Threads = AllCores();
  bool SeedGiven = false, SeedStepGiven = false, RadiusGiven = false;
  std::optional<std::string> NearestText;  // --knn's value, read once the object count is known
  TStudySettings& Study = Options.Study;
  // One object shared by all the track outputs, which get the pointer and not a copy of the
  // settings. So a --moves given before --track-length still belongs to the track with the later
  // length.
  auto Track = std::make_shared<TTrackStudy>();
  TTrackSettings& Moving = Track->Settings;
  bool TrackGiven = false;
  std::string TrackFileOption;  // the first option that needs --track
  // An empty path returns before the option is remembered, so "--moves=" neither adds a file nor
  // asks for --track.
  auto AddTrackFile = [&](const char* Option, const std::string& Path, std::shared_ptr<const TStudyFile> Output) {
    if (Path.empty()) return;
    if (TrackFileOption.empty()) TrackFileOption = Option;
    AddTrialFile(Options, Path, std::move(Output), Option);
  };
  // Each setter runs once for each time its option is given. An option with one value is
  // overwritten and the last one counts, while a trial file option adds another file each time. An
  // empty --seed counts as no seed. The texts of radius, objects and trials are stored unread. The
  // lambdas refer to this call's local variables, so the table must not outlive it.
  const std::map<std::string, std::function<void(const std::string&)>> Setters = {
      {"--radius", [&](const std::string& V) { Study.RadiusText = V; RadiusGiven = true; }},
      {"--knn", [&](const std::string& V) { NearestText = V; }},
      {"--objects", [&](const std::string& V) { Study.ObjectsText = V; Options.ObjectsGiven = true; }},
      {"--trials", [&](const std::string& V) { Study.TrialsText = V; }},
      {"--seed", [&](const std::string& V) { Study.SeedText = V; SeedGiven = !V.empty(); }},
      {"--seed-step", [&](const std::string& V) { Study.SeedStep = ReadSeedStep(V); SeedStepGiven = true; }},
      {"--threads", [&](const std::string& V) { Study.Threads = ReadThreads(V); }},
      {"--sweep", [&](const std::string& V) { Study.SweepKind = ReadSweep(V); }},
      {"--listing", [&](const std::string& V) { Options.ListingFile = V; }},
      {"--trace", [&](const std::string& V) { Options.TraceFile = V; }},
      {"--map", [&](const std::string& V) { Options.MapFile = V; }},
      {"--chart", [&](const std::string& V) { Options.ChartFile = V; }},
      {"--format", [&](const std::string& V) { Options.Format = ReadFormat(V); }},
      {"--exact",
       [&](const std::string& V) { AddTrialFile(Options, V, std::make_shared<TExactBoundaryOutput>(), "--exact"); }},
      {"--stats",
       [&](const std::string& V) { AddTrialFile(Options, V, std::make_shared<TSafeDistanceStatsFile>(), "--stats"); }},
      {"--shard", [&](const std::string& V) { Study.Shard = ReadShard(V); Options.Sharded = true; }},
      {"--output-dir", [&](const std::string& V) { Options.OutputDir = V; }},
      {"--stdout-file", [&](const std::string& V) { Options.StdoutFile = V; }},
      {"--track", [&](const std::string& V) { Moving.Kind = ReadTrackKind(V); TrackGiven = true; }},
      {"--track-length", [&](const std::string& V) { Moving.Length = ReadPositive("--track-length", V); }},
      {"--leg", [&](const std::string& V) { Moving.Leg = ReadPositive("--leg", V); }},
      {"--period", [&](const std::string& V) { Moving.Period = ReadPositive("--period", V); }},
      {"--moves", [&](const std::string& V) { AddTrackFile("--moves", V, std::make_shared<TMovesOutput>(Track)); }},
      {"--track-path", [&](const std::string& V) { AddTrackFile("--track-path", V, std::make_shared<TTrackPathOutput>(Track)); }},
      {"--track-events",
       [&](const std::string& V) { AddTrackFile("--track-events", V, std::make_shared<TTrackEventsOutput>(Track)); }},
      {"--moves-stats",
       [&](const std::string& V) { AddTrackFile("--moves-stats", V, std::make_shared<TMovesStatsFile>(Track)); }},
      {"--distribution", [&](const std::string& V) { Study.ObjectPlacer = ReadDistribution(V); }},
      {"--objects-file", [&](const std::string& V) { Options.ObjectsFile = V; }},
      {"--query", [&](const std::string& V) { Options.Query = ReadQuery(V); }},
      {"--dataset", [&](const std::string& V) { Options.Dataset = V; }},
      {"--data-dir", [&](const std::string& V) { Options.DataDir = V; }},
      {"--scene", [&](const std::string& V) { Options.SceneFile = V; }},
      {"--region",
       [&](const std::string& V) { AddTrialFile(Options, V, std::make_shared<TRegionOutput>(), "--region"); }},
      {"--region-svg", [&](const std::string& V) { Options.RegionSvgFile = V; }},
  };

  // Keyed by the option's name, so "--radius 5 --radius 7" leaves only "--radius=7" among the
  // study's arguments, in line with the value that the setters leave in force.
  std::map<std::string, std::string> LastGiven;  // of each option that takes one value, its last
  const std::map<std::string, bool*> Flags = CliFlags(Options);
  for (std::size_t I = 0; I < Arguments.size(); ++I) {
    const std::string& Argument = Arguments[I];
    // Flags are looked up by the whole argument before it is split at '=', because they take no
    // value and must not swallow the next argument.
    if (auto Flag = Flags.find(Argument); Flag != Flags.end()) {
      *Flag->second = true;
      if (Flag->second == &Options.Fit) LastGiven[Argument] = Argument;  // the one flag that changes the output
      continue;
    }
    if (Argument == "--progress") {  // changes no output byte, so it is not among the resolved options
      Options.Progress = true;
      continue;
    }
    // Split at the first '=' only, so a value may contain one: "--map=a=b.bmp" names the file
    // "a=b.bmp". Without any '=', substr takes the whole argument as the name.
    const std::size_t Equals = Argument.find('=');
    const std::string Name = Argument.substr(0, Equals);
    auto Setter = Setters.find(Name);
    if (Setter == Setters.end()) {
      // The flags are listed by hand because they are not in the table of setters; together they
      // are the names the message can draw on.
      std::vector<std::string> Known = {"--help", "--version", "--fit", "--progress"};
      for (const auto& Option : Setters) Known.push_back(Option.first);
      throw TUsageError(UnknownOptionMessage(Argument, Known));
    }
    std::string Value;
    if (Equals != std::string::npos) {
      // An empty value is possible this way: "--seed=" gives an empty text, not an error.
      Value = Argument.substr(Equals + 1);
    } else if (I + 1 < Arguments.size()) {
      Value = Arguments[++I];
    } else {
      throw TUsageError("option '" + Name + "' needs a value");
    }
    // Taken before the setter runs. Comparing with the list afterwards shows whether the value
    // became a file's path, so no separate list of the file options is needed here.
    const std::vector<std::string> FilesBefore = StudyFilePaths(Options);
    // A higher count after the setter means the option added a trial file. Such an option may be
    // repeated with each file counting, so each is recorded instead of only the last.
    const std::size_t TrialFilesBefore = Options.TrialFiles.size();
    Setter->second(Value);
    // A value that became a study file's path is recorded by its base name.
    const bool NamesFile = StudyFilePaths(Options) != FilesBefore;
    // For example, "--exact out/e.tsv" is recorded as "--exact=e.tsv", the same whichever folder
    // the file is written in.
    const std::string Resolved = Name + "=" + (NamesFile ? BaseName(Value) : Value);
    // Comes after the setter, so these options still take effect and are only kept out of the
    // record.
    if (ChangesNoOutput(Name)) continue;
    if (Options.TrialFiles.size() != TrialFilesBefore)
      Options.StudyArguments.push_back(Resolved);
    else
      LastGiven[Name] = Resolved;
  }
  for (const auto& [Name, Resolved] : LastGiven) Options.StudyArguments.push_back(Resolved);
  // Sorted so that the same options in another order give the same record: "--trials 5 --radius 2"
  // and "--radius 2 --trials 5" both give "--radius=2", then "--trials=5".
  std::sort(Options.StudyArguments.begin(), Options.StudyArguments.end());
  // Without a seed the trials are seeded from the clock and there is nothing to step from. A step
  // of 0 asks for no stepping and passes.
  if (SeedStepGiven && Study.SeedStep != 0 && !SeedGiven) throw TUsageError("--seed-step needs --seed");
  if (NearestText) {
    // A flag of its own is needed because the radius has a default text, so the text cannot show
    // whether --radius was given.
    if (RadiusGiven) throw TUsageError("--knn and --radius cannot be combined: the query is one or the other");
    // Read only now because --objects or --objects-file may come after --knn on the command line,
    // and both decide the largest K allowed.
    Study.NearestCount = ReadNearestCount(*NearestText, Study.ObjectsText, Options.ObjectsFile.empty());
    Study.RadiusText = "0";  // no object has a radius circle to draw
  }
  // Names the first track file option given, even when several lack --track.
  if (!TrackFileOption.empty() && !TrackGiven) throw TUsageError(TrackFileOption + " needs --track");
  // Every contact of a periodic client and every leg of a walk is kept while its trial's files are written.
  if (Moving.Length / Moving.Period > MaxTrackSteps) throw TUsageError("--period is too short for the track's length");
  if (Moving.Kind == TPathKind::Walk && Moving.Length / Moving.Leg > MaxTrackSteps)
    throw TUsageError("--leg is too short for the track's length");
  // Set only when --track was given, although the track object and its settings exist in any case.
  if (TrackGiven) Options.Track = Track;
  // A dataset passes too: LoadObjectsFile finds its file later and turns the fit on by itself.
  if (Options.Fit && Options.ObjectsFile.empty() && Options.Dataset.empty()) throw TUsageError("--fit needs --objects-file");
  // At this point only --distribution can have set the placer, so a placer here means that option
  // was given.
  if (Study.ObjectPlacer && !Options.ObjectsFile.empty())
    throw TUsageError("--distribution and --objects-file cannot be combined");
  if (!Options.Dataset.empty() && (Study.ObjectPlacer || !Options.ObjectsFile.empty()))
    throw TUsageError("--dataset cannot be combined with --distribution or --objects-file");
  // Wraps the placer that --distribution made, or a null pointer when there was none. With a file
  // or a dataset the points are not read yet, so UseObjectPoints adds the fixed query later.
  if (Options.Query && Options.ObjectsFile.empty() && Options.Dataset.empty())
    Study.ObjectPlacer = std::make_shared<TFixedQueryPlacer>(Study.ObjectPlacer, *Options.Query);
  const bool WantsPictures = !Options.ListingFile.empty() || !Options.TraceFile.empty() || !Options.MapFile.empty() ||
                             !Options.ChartFile.empty();
  // Only the listing, trace, map and chart ask for the final controls; --scene and --region-svg do
  // not turn this on.
  Study.KeepFinalControls = WantsPictures;
  if (Options.Sharded && (WantsPictures || !Options.SceneFile.empty() || !Options.RegionSvgFile.empty()))
    throw TUsageError(
        "--listing, --trace, --map, --chart, --scene and --region-svg show the last trial of a whole study, not of a shard");
  for (const TTrialFile& File : Options.TrialFiles)
    if (Options.Sharded && File.Output->MergeRule() == TMergeRule::WholeStudy)
      throw TUsageError(File.Option + " summarizes a whole study and cannot be merged from shards");
  // Standard output's lines are computed on the workers, as every study file's are.
  if (Options.Format == TRowFormat::Table)
    Options.StandardOutput = std::make_shared<TStudyTableOutput>();
  else
    Options.StandardOutput = std::make_shared<TStudyRowsOutput>();
  // Added after the loop and so after every trial file's output, which keeps the entries before it
  // in step with TrialFiles.
  Study.TrialOutputs.push_back(Options.StandardOutput);
  // Paths that differ only in their folders would meet in one folder: "--map a/x.bmp --chart
  // b/x.bmp" is fine without --output-dir and refused with it. The set starts with the two names a
  // shard writes itself, so that no study file can take them.
  if (Options.Sharded || !Options.OutputDir.empty()) {
    // A shard's files are known by their base names, in one folder.
    std::set<std::string> BaseNames = {ShardManifestName, ShardOutputName};
    // Empty paths are skipped, as they ask for no file; otherwise two options left unset would
    // count as the same name.
    for (const std::string& Path : StudyFilePaths(Options))
      if (!Path.empty() && !BaseNames.insert(BaseName(Path)).second)
        throw TUsageError("a study file is named '" + BaseName(Path) + "' like another or like a shard's " +
                          ShardManifestName + " or " + ShardOutputName + ": a shard keeps them in one folder");
  }
  // Follows the check of the base names, so no two files can land on the same path in the folder.
  if (!Options.OutputDir.empty()) PlaceStudyFilesIn(Options, Options.OutputDir);
  // The picture is drawn after the last trial: its inputs are checked on every trial, as --region's are.
  if (!Options.RegionSvgFile.empty()) Study.TrialChecks.push_back(CheckRegionRange);
  return Options;
}

// Expects options that ParseCliOptions has already checked. It is kept apart because it reads from
// the disk, which parsing the options does not need.
void LoadObjectsFile(TCliOptions& Options) {
  if (!Options.Dataset.empty()) {
    // A named set is its exported file, fitted by the window it was observed in.
    Options.ObjectsFile = DatasetPath(Options.Dataset, DatasetFolder(Options.DataDir)).string();
    // Applies even without --fit, since the set's coordinates are in the units of its own window
    // and not in the 0 to 100 of the data space.
    Options.Fit = true;
  }
  // Without a file the placer stays as ParseCliOptions left it.
  if (Options.ObjectsFile.empty()) return;
  // Both stay empty unless the file has a query line or a window line, and UseObjectPoints chooses
  // by that.
  std::optional<TDataPoint> Query;
  std::optional<TWindow> Window;
  TPoints Points = ReadPointsFile(Options.ObjectsFile, &Query, &Window);
  UseObjectPoints(Options, std::move(Points), Query, Window);
}

// Makes the placer for points already read, so the order of its steps decides which coordinates
// are scaled. The points are taken by value and moved on, which avoids copying a large set.
void UseObjectPoints(TCliOptions& Options, TPoints Read, std::optional<TDataPoint> Query, std::optional<TWindow> Window) {
  auto Points = std::make_shared<TPoints>(std::move(Read));
  // With --fit exactly one of these two calls runs: the window sets the scale if the file has one,
  // otherwise the points' own extent does. The file's query point is passed along so that it is
  // scaled together with the points.
  if (Options.Fit && Window) FitToDataSpace(*Points, *Window, &Query);
  if (Options.Fit && !Window) FitToDataSpace(*Points, &Query);
  // Must follow the fit. The file's query is in the file's units, but --query is already in data
  // space and must not be scaled: if the fit halves the file's coordinates, a --query of 50,50
  // stays 50,50.
  if (Options.Query) Query = Options.Query;
  // ObjectsGiven decides between drawing that many of the points for each trial and taking every
  // point in file order.
  auto Placer = std::make_shared<TFilePlacer>(std::move(Points), Options.ObjectsGiven, Options.ObjectsFile);
  // Asks the placer for its count once, before any trial runs; the result is not used. The number
  // is capped at MaxObjects first, so a larger request is asked about as MaxObjects.
  if (Options.ObjectsGiven) {
    std::int32_t Count = 0;
    try {
      Count = StrToInt(Options.Study.ObjectsText);
    } catch (const EConvertError&) {
      Count = 0;  // left for the trials to fail on, as the window's count text does
    }
    Placer->ObjectCount(std::min(Count, MaxObjects));
  }
  // The fixed query goes around the file placer, so the points still come from the file. No placer
  // is lost by the assignment after a parsed command line, because --distribution is refused
  // beside a file or a dataset. The cast gives both branches a common pointer type.
  Options.Study.ObjectPlacer = Query ? std::make_shared<TFixedQueryPlacer>(std::move(Placer), *Query)
                                     : std::shared_ptr<const TObjectPlacer>(std::move(Placer));
}

// The limits and bitmap sizes come from the constants that the code uses, so the text follows them
// when they change. The defaults, such as radius 10 or track length 100, are written out by hand
// and have to be kept in step with the settings.
std::string CliUsage() {
  const std::string Objects = IntToStr(MaxObjects);
  // Shown as a whole number; the cast would drop any fraction.
  const std::string Cap = IntToStr(static_cast<std::int64_t>(MaxTravel));
  const std::string Threads = IntToStr(MaxStudyThreads);
  const std::string MapBitmap = IntToStr(MapSize) + " x " + IntToStr(MapSize);
  const std::string ChartBitmap = IntToStr(ChartWidth) + " x " + IntToStr(ChartHeight);
  // Neighbouring literals are joined by the compiler, but a number's text is a std::string and
  // needs a + on both sides. A new option needs its lines here as well as its entry in the table
  // of setters, since nothing ties the two together.
  return "Usage: talvenor-cli [OPTION]...\n"
         "  or:  talvenor-cli merge DIR\n"
         "  or:  talvenor-cli experiment FILE [OPTION]...\n"
         "  or:  talvenor-cli plot SUMMARY [OPTION]...\n"
         "Runs Talvenor trials without the window: one result row per trial on standard\n"
         "output, in trial order, each field followed by a tab.\n"
         "\n"
         "Inputs take the texts of the window's edit boxes:\n"
         "  --radius TEXT      query radius (default 10)\n"
         "  --objects TEXT     number of objects, at most " + Objects + " (default 10); with\n"
         "                     --objects-file, how many of its points each trial draws\n"
         "  --trials TEXT      number of trials (default 1)\n"
         "  --seed TEXT        random seed; absent or empty seeds every trial from the clock\n"
         "  --knn K            the query is the K nearest objects (ties to the lower index),\n"
         "                     K from 1 to one less than the objects; not with --radius\n"
         "Objects (numbers with a '.' decimal point whatever the locale):\n"
         "  --distribution KIND  uniform (default, the window's); clusters:K:S, K centres\n"
         "                     (1 to 5000) and a normal spread S (0 to 100) around each;\n"
         "                     skewed:A, each coordinate 100*u^A (A from 0.01 to 100)\n"
         "  --objects-file FILE  the objects from a points file, a point a line: x y,\n"
         "                     x<TAB>y, x,y or id x y; '#' lines, blank lines and a first\n"
         "                     header line skipped; every point in file order, or with\n"
         "                     --objects N, N of them drawn without replacement per trial\n"
         "  --fit              scale the file's points to span 0 to 100 on the longer side\n"
         "                     (its '# window x0 x1 y0 y1' line's window, when it has one,\n"
         "                     and its '# query<TAB>x<TAB>y' line, which fixes the query point)\n"
         "  --query POINT      every trial's query point x,y; no numbers drawn for it\n"
         "  --dataset NAME     a real point set exported by tools/datasets.sh, fitted by its\n"
         "                     window; NAME:MARK for a subset (lansing:hickory)\n"
         "  --data-dir DIR     where the sets are exported (default $TALVENOR_DATA, else\n"
         "                     build/data in a build folder, else share/talvenor/data)\n"
         "  --list-datasets    list the sets, their sizes and sources, and which are exported\n"
         "Studies:\n"
         "  --seed-step N      seed trial k (from 0) with seed + k*N modulo 2^32 (needs --seed)\n"
         "  --threads N        run the trials on N threads, 1 to " + Threads + " (default: all cores)\n"
         "  --sweep KIND       fast (default) or reference, the literal sweep\n"
         "  --format KIND      rows (default): the window's rows; table: a header line, then\n"
         "                     trial, seed, radius, objects, query_x, query_y, start_answer,\n"
         "                     d0 ... d360 per trial (radius reads knn:K for --knn)\n"
         "  --exact FILE       per trial and direction: the sampled safe distance, the exact\n"
         "                     distance to the boundary, the object that ends the ray, and\n"
         "                     whether it enters or leaves (or the ray is capped at " + Cap + ");\n"
         "                     with --knn, the first bisector crossing: the entering object, swap\n"
         "  --stats FILE       per direction and over all: count, mean, sd, min, median, max\n"
         "                     of the safe distances, and how many reached the cap\n"
         "  --region FILE      per trial, the exact safe region: area, perimeter, holes,\n"
         "                     guards (their count), clearance, star_area (the polygon of\n"
         "                     the sampled rays 0 to 359) and guard_objects (ascending)\n"
         "                     with --knn, the order-K Voronoi cell of the answer (holes 0,\n"
         "                     guards the objects whose bisector carries an edge, clearance\n"
         "                     (d_K+1 - d_K)/2)\n"
         "Shards of a study, for several machines:\n"
         "  --shard K/N        run only part K (from 0) of N contiguous parts of the trials,\n"
         "                     with the seeds and trial numbers of the whole study; writes\n"
         "                     shard.txt, which talvenor-cli merge reads, in the output folder\n"
         "  --output-dir DIR   write every study file (and shard.txt) in DIR under its base name,\n"
         "                     creating DIR; run.txt there records the program, the command\n"
         "                     line, the machine, the times and how the run ended\n"
         "  --stdout-file FILE  write the rows into FILE as every file is written\n"
         "  --progress         progress on standard error even when it is not a terminal\n"
         "  talvenor-cli merge DIR\n"
         "                     merges DIR/shard-0 ... DIR/shard-(N-1), each holding a shard's\n"
         "                     files and its standard output as out.tsv, into the files of the\n"
         "                     whole study in DIR\n"
         "Moving clients (the query point travels a path from the trial's random source):\n"
         "  --track KIND       line (reflecting at the border), waypoint, or walk (legs\n"
         "                     turning by a uniform angle, reflecting at the border)\n"
         "  --track-length L   the path's length (default 100)\n"
         "  --leg D            a walk's leg (default 5)\n"
         "  --period D         the periodic client's contact interval (default 1)\n"
         "  --moves FILE       per trial and strategy (exact, circle, star, periodic): length,\n"
         "                     contacts, contacts_per_unit, wrong_length, wrong_fraction,\n"
         "                     objects_sent (the answer at each contact, and the exact\n"
         "                     client's guards)\n"
         "  --track-path FILE  per trial the path's vertices: trial, vertex, x, y\n"
         "  --track-events FILE  every server contact: trial, strategy, travelled, x, y\n"
         "  --moves-stats FILE  per strategy: count, mean, sd, min, median, max of\n"
         "                     contacts per unit and of the wrong fraction over the trials,\n"
         "                     then of objects sent per unit (a whole study's: no --shard)\n"
         "Files of the last trial:\n"
         "  --listing FILE     its profile listing\n"
         "  --trace FILE       its two query trace lines\n"
         "  --map FILE         its map, as a " + MapBitmap + " bitmap\n"
         "  --chart FILE       the distance profile chart, as a " + ChartBitmap + " bitmap\n"
         "  --scene FILE       its query point and objects, as a points file\n"
         "  --region-svg FILE  its exact safe region with objects, guards and rays, as SVG\n"
         "  --help             this text\n"
         "  --version          the version and the source revision\n"
         "Every file is written beside its target and renamed into place once complete.\n"
         "Exit status: 0 on success, 1 when a trial fails (its error on standard error)\n"
         "or an output cannot be written, 2 for a command line that does not fit this\n"
         "usage, 128 + N after signal N stopped the study (its files then hold the\n"
         "trials it completed).\n";
}

}  // namespace talvenor
