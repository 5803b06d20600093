/*
 * Expands an experiment's axes into a grid of configurations, derives a seed for each, and writes
 * the experiment back as TOML. ExperimentConfigurations builds the cells and has AddDefaults
 * complete each one before returning it. Label and ConfigurationSeed then read the settings in
 * their stored order, so changing a default, the order or a value's text changes the seeds too.
 */
#include "experiment/experiment.h"

#include <openssl/sha.h>

#include <algorithm>

namespace talvenor {
namespace {

bool IsTextAxis(const std::string& Name) {
  return Name == "distribution" || Name == "objects_file" || Name == "dataset" || Name == "track";
}

// A TOML basic string of Text.
std::string Quoted(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) {
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += C;
    } else if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) {  // TOML allows no control characters in strings
      static const char Hex[] = "0123456789ABCDEF";
      Out += "\\u00";
      Out += Hex[(C >> 4) & 0xF];
      Out += Hex[C & 0xF];
    } else {
      Out += C;
    }
  }
  return Out + '"';
}

// A number axis's value (its canonical text, the shortest that reads back as
// the double) as a TOML literal of the same double. TOML reads digits alone
// as a 64-bit integer, so a whole number beyond that range, which the
// canonical text writes as digits alone, is written as a float.
std::string NumberLiteral(const std::string& Canonical) {
  const bool Digits = !Canonical.empty() && std::all_of(Canonical.begin(), Canonical.end(), [](char C) { return C >= '0' && C <= '9'; });
  const std::string Int64Max = "9223372036854775807";
  // Digit strings of equal length compare as text the way their numbers do: 9223372036854775808
  // has the same 19 digits as the limit, compares greater, and becomes 9223372036854775808.0. A
  // text with an exponent or a point fails Digits and passes unchanged.
  const bool TooLarge = Canonical.size() > Int64Max.size() || (Canonical.size() == Int64Max.size() && Canonical > Int64Max);
  return Digits && TooLarge ? Canonical + ".0" : Canonical;
}

// The settings the file leaves out, given those it sets (in AxisNames order).
void AddDefaults(const TExperiment& Experiment, TConfiguration& Configuration) {
  std::vector<std::pair<std::string, std::string>> Full;
  // Reads the settings as the file gave them: Configuration is replaced only at the end, so a
  // default just added is never mistaken for a given value.
  auto Given = [&](const std::string& Name) { return Configuration.Value(Name); };
  const bool FromFile = !Given("objects_file").empty() || !Given("dataset").empty();
  const std::string Track = Given("track");
  for (const std::string& Name : AxisNames) {
    std::string Value = Given(Name);
    if (Value.empty()) {
      if (Name == "radius" && Given("knn").empty()) Value = "10";
      if (Name == "objects" && !FromFile) Value = "10";
      if (Name == "distribution" && !FromFile) Value = "uniform";
      if (Name == "track_length" && !Track.empty()) Value = "100";
      if (Name == "leg" && Track == "walk") Value = "5";
      if (Name == "period" && !Track.empty()) Value = "1";
    }
    // A setting left without a value is dropped, not stored empty, and so stays out of the label
    // and the seed.
    if (!Value.empty()) Full.emplace_back(Name, Value);
    if (Name == "objects_file" && !Given("objects_file").empty())
      Full.emplace_back("fit", Experiment.Fit ? "true" : "false");
  }
  Configuration.Settings = std::move(Full);
}

}  // namespace

std::string TConfiguration::Value(const std::string& Name) const {
  for (const auto& [Setting, Text] : Settings)
    if (Setting == Name) return Text;
  return {};
}

std::string TConfiguration::Label() const {
  std::string Text;
  for (const auto& [Setting, Value] : Settings) Text += (Text.empty() ? "" : ", ") + Setting + '=' + Value;
  return Text;
}

const TAxis* FindAxis(const TExperiment& Experiment, const std::string& Name) {
  for (const TAxis& Axis : Experiment.Axes)
    if (Axis.Name == Name) return &Axis;
  return nullptr;
}

std::vector<TConfiguration> ExperimentConfigurations(const TExperiment& Experiment) {
  // One empty cell to start from, so an experiment without axes still yields one configuration,
  // made of defaults. Radius 5, 10 and objects 20, 30 give (5, 20), (5, 30), (10, 20), (10, 30).
  std::vector<TConfiguration> Grid(1);
  for (const TAxis& Axis : Experiment.Axes) {
    std::vector<TConfiguration> Next;
    for (const TConfiguration& Cell : Grid)
      for (const std::string& Value : Axis.Values) {
        Next.push_back(Cell);
        Next.back().Settings.emplace_back(Axis.Name, Value);
      }
    Grid = std::move(Next);
  }
  for (std::size_t I = 0; I < Grid.size(); ++I) {
    Grid[I].Index = static_cast<std::int64_t>(I);
    AddDefaults(Experiment, Grid[I]);
  }
  return Grid;
}

std::uint32_t ConfigurationSeed(const TExperiment& Experiment, const TConfiguration& Configuration) {
  std::string Text = "seed=" + std::to_string(Experiment.Seed) + '\n';
  for (const auto& [Setting, Value] : Configuration.Settings) Text += Setting + '=' + Value + '\n';
  unsigned char Digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(Text.data()), Text.size(), Digest);
  // Each byte is widened before its shift; otherwise it would be promoted to a signed int, and
  // 0x80 or more in the top byte would turn negative. Bytes 01 02 03 04 give 0x01020304.
  return static_cast<std::uint32_t>(Digest[0]) << 24 | static_cast<std::uint32_t>(Digest[1]) << 16 |
         static_cast<std::uint32_t>(Digest[2]) << 8 | static_cast<std::uint32_t>(Digest[3]);
}

std::string ResolvedExperimentText(const TExperiment& Experiment) {
  std::string Text =
      "trials = " + std::to_string(Experiment.Trials) + "\nseed = " + std::to_string(Experiment.Seed) + '\n';
  // Written only when true: ParseExperiment refuses the fit key, even as false, in an experiment
  // without objects_file.
  if (Experiment.Fit) Text += "fit = true\n";
  Text += "metrics = [";
  for (std::size_t I = 0; I < Experiment.Metrics.size(); ++I) Text += (I ? ", " : "") + Quoted(Experiment.Metrics[I]);
  Text += "]\n";
  for (const TAxis& Axis : Experiment.Axes) {
    Text += Axis.Name + " = [";
    for (std::size_t I = 0; I < Axis.Values.size(); ++I)
      Text += (I ? ", " : "") + (IsTextAxis(Axis.Name) ? Quoted(Axis.Values[I]) : NumberLiteral(Axis.Values[I]));
    Text += "]\n";
  }
  return Text;
}

}  // namespace talvenor
