/*
 * Checks how command-line arguments become a TCliOptions or a usage error. For accepted input,
 * each case starts from what ParseCliOptions returns for no arguments, applies the expected
 * change, and compares the two results as text made by Describe. Rejected input is a table of
 * arguments and exact messages handed to ExpectUsageErrors. A field that Describe does not print
 * is not compared, so a new option needs a line there as well as a case.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <thread>

#include "procedure/study_reports.h"
#include "tests/cli/usage_errors.h"
#include "trial/object_placer.h"

namespace talvenor {
namespace {

using TArguments = std::vector<std::string>;

// Stands for "some placer" in the expected options: only its presence is compared.
class TNoPlacer final : public TObjectPlacer {
 public:
  void Place(std::span<TDataPoint>, TRandomSource&) const override {}
};

// Every field the command line sets, one per line, so that a failure shows which.
std::string Describe(const TCliOptions& Options) {
  const TStudySettings& Study = Options.Study;
  // Texts are printed in quotes, so an empty one or a leading space, as in ' 7', stays visible in
  // a failure.
  std::ostringstream Text;
  Text << "radius '" << Study.RadiusText << "'\nobjects '" << Study.ObjectsText << "'\ntrials '" << Study.TrialsText
       << "'\nseed '" << Study.SeedText << "'\nseed step " << Study.SeedStep << "\nthreads " << Study.Threads
       << "\nsweep " << (Study.SweepKind == TSweepKind::Fast ? "fast" : "reference") << "\nkeep final controls "
       << Study.KeepFinalControls << "\nhelp " << Options.Help << "\nformat "
       << (Options.Format == TRowFormat::Rows ? "rows" : "table") << "\nlisting '" << Options.ListingFile
       << "'\ntrace '" << Options.TraceFile << "'\nmap '" << Options.MapFile << "'\nchart '" << Options.ChartFile
       << "'\nobjects file '" << Options.ObjectsFile << "'\nfit " << Options.Fit
       << "\nobjects given " << Options.ObjectsGiven << "\ndataset '" << Options.Dataset << "' in '" << Options.DataDir
       << "'\nlist datasets " << Options.ListDatasets << "\nscene '" << Options.SceneFile << "'\nplacer "
       << (Study.ObjectPlacer != nullptr) << "\ntrial files";
  // Paths are printed in the order the parser added them, so "--exact=b --exact a" has to give b
  // before a.
  for (const TTrialFile& File : Options.TrialFiles) Text << " '" << File.Path << "'";
  // The output object is judged by its header and separately from Format, so a parser that set
  // only one of the two would fail. StandardOutput must not be null here, not even in the
  // defaults.
  Text << "\nstandard output " << (Options.StandardOutput->Header().empty() ? "rows" : "table");
  // Only the number of outputs is compared, which lets the expected options hold null pointers in
  // their place.
  Text << "\ntrial outputs " << Study.TrialOutputs.size() << "\n";
  return Text.str();
}

// One accepted command line. Change works on freshly parsed defaults, so it names only the
// differences, and an empty function says that the arguments leave everything as it was.
struct TParseCase {
  TArguments Arguments;
  std::function<void(TCliOptions&)> Change;  ///< what the arguments change in the defaults
};

// A per-trial file as the parser adds it, for the expected options.
void ExpectTrialFile(TCliOptions& Options, const std::string& Path) {
  // Only the path matters to Describe; the other two members are fillers, so options built this
  // way are for comparing and not for running a study.
  Options.TrialFiles.push_back({Path, nullptr, {}});
  // The parser keeps one trial output for each trial file, so both lists have to grow together for
  // the counts to match.
  Options.Study.TrialOutputs.push_back(nullptr);
}

TEST(ParseCliOptions, DefaultsAreTheWindowsTextsOnAllCores) {
  const TCliOptions Options = ParseCliOptions({});
  EXPECT_EQ(Options.Study.RadiusText, "10");
  EXPECT_EQ(Options.Study.ObjectsText, "10");
  EXPECT_EQ(Options.Study.TrialsText, "1");
  EXPECT_EQ(Options.Study.SeedText, "");
  EXPECT_EQ(Options.Study.SeedStep, 0U);
  // hardware_concurrency may return 0 when the number of cores is unknown; the clamp turns that
  // into 1 and caps large machines at MaxStudyThreads.
  EXPECT_EQ(Options.Study.Threads,
            static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, static_cast<unsigned>(MaxStudyThreads))));
  EXPECT_EQ(Options.Study.SweepKind, TSweepKind::Fast);
  EXPECT_FALSE(Options.Study.KeepFinalControls);
  EXPECT_FALSE(Options.Help);
  EXPECT_EQ(Options.Format, TRowFormat::Rows);
  EXPECT_EQ(Options.Study.ObjectPlacer, nullptr);
  EXPECT_TRUE(Options.TrialFiles.empty());
}

TEST(ParseCliOptions, ReadsEachOptionIntoItsField) {
  // The argument after an option is its value whatever it looks like, so "--radius --objects"
  // stores "--objects". Only the first '=' splits, so "--radius=a=b" stores "a=b", and a repeated
  // option keeps its last value. Radius, objects, trials and seed stay unchecked text, which is
  // why "many" passes. The seed step and threads are converted here: -1 wraps to 0xFFFFFFFF and
  // $10 is hexadecimal 16.
  const std::vector<TParseCase> Cases = {
      {{"--radius", "2.5"}, [](TCliOptions& O) { O.Study.RadiusText = "2.5"; }},
      {{"--radius=2.5"}, [](TCliOptions& O) { O.Study.RadiusText = "2.5"; }},
      {{"--radius="}, [](TCliOptions& O) { O.Study.RadiusText = ""; }},
      {{"--radius", ""}, [](TCliOptions& O) { O.Study.RadiusText = ""; }},
      {{"--radius", "-3"}, [](TCliOptions& O) { O.Study.RadiusText = "-3"; }},
      {{"--radius", "--objects"}, [](TCliOptions& O) { O.Study.RadiusText = "--objects"; }},
      {{"--radius=a=b"}, [](TCliOptions& O) { O.Study.RadiusText = "a=b"; }},
      {{"--radius", "1", "--radius=2"}, [](TCliOptions& O) { O.Study.RadiusText = "2"; }},
      {{"--objects", "many", "--trials", " 7"},
       [](TCliOptions& O) { O.Study.ObjectsText = "many", O.Study.TrialsText = " 7", O.ObjectsGiven = true; }},
      {{"--objects="}, [](TCliOptions& O) { O.Study.ObjectsText = "", O.ObjectsGiven = true; }},
      {{"--seed", "5", "--seed-step", "2"}, [](TCliOptions& O) { O.Study.SeedText = "5", O.Study.SeedStep = 2; }},
      {{"--seed-step", "-1", "--seed", "x"}, [](TCliOptions& O) { O.Study.SeedText = "x", O.Study.SeedStep = 0xFFFFFFFFU; }},
      {{"--seed=1", "--seed-step=$10"}, [](TCliOptions& O) { O.Study.SeedText = "1", O.Study.SeedStep = 16; }},
      {{"--seed-step", "0"}, [](TCliOptions& O) { O.Study.SeedStep = 0; }},
      {{"--seed", "", "--seed-step", "0"}, [](TCliOptions&) {}},
      {{"--threads", "3"}, [](TCliOptions& O) { O.Study.Threads = 3; }},
      {{"--threads", " 2"}, [](TCliOptions& O) { O.Study.Threads = 2; }},
      {{"--threads", std::to_string(MaxStudyThreads)}, [](TCliOptions& O) { O.Study.Threads = MaxStudyThreads; }},
      {{"--sweep", "reference"}, [](TCliOptions& O) { O.Study.SweepKind = TSweepKind::Reference; }},
      {{"--sweep=fast"}, [](TCliOptions&) {}},
      {{"--format", "table"},
       [](TCliOptions& O) {
         // The table format shows in two places, the enum and the output object, and Describe
         // prints both.
         O.Format = TRowFormat::Table;
         O.StandardOutput = std::make_shared<TStudyTableOutput>();
       }},
      {{"--format", "rows"}, [](TCliOptions&) {}},
      {{"--exact", "e.tsv", "--stats=s.tsv"},
       [](TCliOptions& O) { ExpectTrialFile(O, "e.tsv"), ExpectTrialFile(O, "s.tsv"); }},
      {{"--exact=b", "--exact", "a"}, [](TCliOptions& O) { ExpectTrialFile(O, "b"), ExpectTrialFile(O, "a"); }},
      {{"--exact="}, [](TCliOptions&) {}},
      {{"--distribution", "uniform"}, [](TCliOptions& O) { O.Study.ObjectPlacer = std::make_shared<TNoPlacer>(); }},
      {{"--objects-file", "p.txt", "--fit"}, [](TCliOptions& O) { O.ObjectsFile = "p.txt", O.Fit = true; }},
      {{"--dataset", "lansing:maple", "--data-dir=d", "--fit"},
       [](TCliOptions& O) { O.Dataset = "lansing:maple", O.DataDir = "d", O.Fit = true; }},
      {{"--list-datasets"}, [](TCliOptions& O) { O.ListDatasets = true; }},
      {{"--scene=s.txt"}, [](TCliOptions& O) { O.SceneFile = "s.txt"; }},
      {{"--listing", "l.txt"}, [](TCliOptions& O) { O.ListingFile = "l.txt", O.Study.KeepFinalControls = true; }},
      {{"--trace", "t.txt"}, [](TCliOptions& O) { O.TraceFile = "t.txt", O.Study.KeepFinalControls = true; }},
      {{"--map", "m"}, [](TCliOptions& O) { O.MapFile = "m", O.Study.KeepFinalControls = true; }},
      {{"--chart=c.bmp"}, [](TCliOptions& O) { O.ChartFile = "c.bmp", O.Study.KeepFinalControls = true; }},
      {{"--map="}, [](TCliOptions&) {}},  // an empty file name asks for no file
      {{"--help"}, [](TCliOptions& O) { O.Help = true; }},
      {{"-h", "--trials", "3"}, [](TCliOptions& O) { O.Help = true, O.Study.TrialsText = "3"; }},
  };
  for (const auto& [Arguments, Change] : Cases) {
    // The defaults are parsed anew for each case, so no change leaks into the next one, and the
    // thread count is this machine's on both sides.
    TCliOptions Expected = ParseCliOptions({});
    Change(Expected);
    std::string Shown;
    // Brackets mark where each argument ends, so {"--radius", ""} is shown as "[--radius] [] ".
    for (const std::string& Argument : Arguments) Shown += "[" + Argument + "] ";
    EXPECT_EQ(Describe(ParseCliOptions(Arguments)), Describe(Expected)) << Shown;
  }
}

TEST(IsCliFlag, TellsTheOptionsWithoutValue) {
  for (const char* Flag : {"--help", "-h", "--version", "--fit"}) EXPECT_TRUE(IsCliFlag(Flag)) << Flag;
  // An option with a value, one unknown, and a flag with a value attached.
  for (const char* Other : {"--seed", "--bogus", "--fit=1", "fit"}) EXPECT_FALSE(IsCliFlag(Other)) << Other;
}

TEST(ParseCliOptions, RejectsWhatDoesNotFitTheUsage) {
  // The part that the thread cases share; each case adds the rejected text in quotes. It is built
  // from MaxStudyThreads, so it follows a change of the limit.
  const std::string Threads = "--threads needs a whole number from 1 to " + std::to_string(MaxStudyThreads) + ", not ";
  // The message repeats the whole argument but the suggestion holds only the option's name:
  // "--tirals=3" leads to --trials. A flag with a value attached counts as an unknown option. The
  // seed step is checked against the final seed, so "--seed 3 --seed=" followed by a step of 1
  // fails because the last seed is empty, while a step of 0 is accepted without a seed.
  const TUsageCases Cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus=1'"},
      {{"radius", "3"}, "unknown option 'radius'; did you mean --radius?"},
      {{"--radus", "3"}, "unknown option '--radus'; did you mean --radius?"},
      {{"--tirals=3"}, "unknown option '--tirals=3'; did you mean --trials?"},
      {{"-r", "3"}, "unknown option '-r'"},
      {{"--help=yes"}, "unknown option '--help=yes'; did you mean --help?"},
      {{"--radius"}, "option '--radius' needs a value"},
      {{"--seed", "1", "--trials"}, "option '--trials' needs a value"},
      {{"--threads", "0"}, Threads + "'0'"},
      {{"--threads", "-2"}, Threads + "'-2'"},
      {{"--threads=two"}, Threads + "'two'"},
      {{"--threads", "1.5"}, Threads + "'1.5'"},
      {{"--threads", std::to_string(MaxStudyThreads + 1)}, Threads + "'" + std::to_string(MaxStudyThreads + 1) + "'"},
      {{"--seed-step", "x"}, "--seed-step needs a whole number, not 'x'"},
      {{"--seed-step", "1"}, "--seed-step needs --seed"},
      {{"--seed", "", "--seed-step", "1"}, "--seed-step needs --seed"},
      {{"--seed", "3", "--seed=", "--seed-step", "1"}, "--seed-step needs --seed"},
      {{"--sweep", "slow"}, "--sweep is 'fast' or 'reference', not 'slow'"},
      {{"--sweep", "Fast"}, "--sweep is 'fast' or 'reference', not 'Fast'"},
      {{"--format", "csv"}, "--format is 'rows' or 'table', not 'csv'"},
      {{"--distribution", "bogus"}, "--distribution: the distribution is uniform, clusters:K:S or skewed:A, not 'bogus'"},
      {{"--fit=1"}, "unknown option '--fit=1'; did you mean --fit?"},
      {{"--fit"}, "--fit needs --objects-file"},
      {{"--distribution", "uniform", "--objects-file", "p.txt"}, "--distribution and --objects-file cannot be combined"},
      {{"--dataset", "bei", "--objects-file", "p.txt"}, "--dataset cannot be combined with --distribution or --objects-file"},
      {{"--distribution", "uniform", "--dataset", "bei"}, "--dataset cannot be combined with --distribution or --objects-file"},
  };
  ExpectUsageErrors(Cases);
}

}  // namespace
}  // namespace talvenor
