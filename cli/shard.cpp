/*
 * Reads a shard's K/N, works out where its files go, and writes the manifest that describes what
 * it produced. ShardManifest takes the trial range and outcome from the study's result and each
 * file's size and hash from the contents map, then ends with a hash of its own text. Paths are
 * looked up in full but written as base names, so the manifest does not depend on where the folder
 * lies.
 */
#include "cli/shard.h"

#include <charconv>

#include <filesystem>

#include "output/output_file.h"
#include "trial/decimal_separator.h"

namespace talvenor {
namespace {

bool ReadWhole(const std::string& Text, std::int64_t& Value) {
  // from_chars stops at the first character it cannot use, so End must be the end of the text:
  // "3x" is refused, and so are " 3" and "+3". A number too large for 64 bits comes back as an
  // error.
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return !Text.empty() && Error == std::errc() && End == Text.data() + Text.size();
}

// A message as one manifest field.
std::string OneLine(std::string Text) {
  // A tab or line break left in would split the field or start a new line, and the manifest would
  // be read wrongly.
  for (char& C : Text)
    if (C == '\n' || C == '\t' || C == '\r') C = ' ';
  return Text;
}

}  // namespace

TStudyShard ReadShard(const std::string& Text) {
  const std::size_t Slash = Text.find('/');
  TStudyShard Shard;
  // The test for a missing slash must come first, since Slash + 1 would otherwise wrap to 0. "2/4"
  // gives Index 2 and Count 4; "4/4" fails because K counts from 0, and "1/2/3" because "2/3" is
  // not a whole number.
  if (Slash == std::string::npos || !ReadWhole(Text.substr(0, Slash), Shard.Index) ||
      !ReadWhole(Text.substr(Slash + 1), Shard.Count) || Shard.Count < 1 || Shard.Index < 0 || Shard.Index >= Shard.Count)
    throw TUsageError("--shard needs K/N with 0 <= K < N, not '" + Text + "'");
  return Shard;
}

std::string BaseName(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::vector<std::string> StudyFilePaths(const TCliOptions& Options) {
  // Files not asked for stay in the list as empty strings, which callers must skip. A new file
  // option has to be added here and in PlaceStudyFilesIn.
  std::vector<std::string> Paths = {Options.ListingFile, Options.TraceFile, Options.MapFile, Options.ChartFile,
                                    Options.SceneFile, Options.RegionSvgFile};
  for (const TTrialFile& File : Options.TrialFiles) Paths.push_back(File.Path);
  return Paths;
}

void PlaceStudyFilesIn(TCliOptions& Options, const std::string& Folder) {
  const auto Place = [&](std::string& Path) {
    // An empty path means the file was not asked for and must stay empty. With Folder "out",
    // "a/rows.tsv" becomes "out/rows.tsv", as would "b/rows.tsv", so a clash of names can arise
    // here that the original paths did not have.
    if (!Path.empty()) Path = Folder + "/" + BaseName(Path);
  };
  for (std::string* Path : {&Options.ListingFile, &Options.TraceFile, &Options.MapFile, &Options.ChartFile,
                            &Options.SceneFile, &Options.RegionSvgFile})
    Place(*Path);
  for (TTrialFile& File : Options.TrialFiles) Place(File.Path);
}

std::string ContentFields(const TContentSummary& Content) {
  return std::to_string(Content.Bytes) + '\t' + std::to_string(Content.Lines) + '\t' + Content.Sha256;
}

std::string ShardManifest(const TCliOptions& Options, const TStudyResult& Result, const TShardContents& Contents) {
  const TStudyShard& Shard = Options.Study.Shard;
  // The key is the path as the options give it. A path with no entry is recorded with the summary
  // of empty content.
  const auto Content = [&](const std::string& Path) {
    const auto Found = Contents.find(Path);
    return ContentFields(Found == Contents.end() ? SummarizeContent("") : Found->second);
  };
  std::string Text = "talvenor-cli shard\n";
  Text += "shard\t" + std::to_string(Shard.Index) + '\t' + std::to_string(Shard.Count) + '\n';
  Text += "trials\t" + std::to_string(Result.Trials.First) + '\t' + std::to_string(Result.Trials.End) + '\n';
  for (const std::string& Argument : Options.StudyArguments) Text += "argument\t" + OneLine(Argument) + '\n';
  Text += std::string("decimal\t") + DecimalSeparator() + '\n';
  // The digit is the number of header lines: 1 for the table format, 0 for the others.
  Text += std::string("output\t") + ShardOutputName + '\t' + (Options.Format == TRowFormat::Table ? "1" : "0") + '\t' +
          Content(ShardOutputName) + '\n';
  // The lines say how each file merges; the files of lines come first.
  for (const TTrialFile& File : Options.TrialFiles)
    if (File.Output->MergeRule() == TMergeRule::ByTrial)
      Text += "file\t" + BaseName(File.Path) + "\t1\t" + Content(File.Path) + '\n';
  for (const TTrialFile& File : Options.TrialFiles)
    if (File.Output->MergeRule() == TMergeRule::Summary)
      Text += "stats\t" + BaseName(File.Path) + '\t' + Content(File.Path) + '\n';
  Text += "completed\t" + std::to_string(Result.Completed) + '\n';
  if (Result.Error) Text += "error\t" + OneLine(*Result.Error) + '\n';
  // Text itself is not changed by this expression, so the hash covers exactly the lines before the
  // check line.
  return Text + "check\t" + SummarizeContent(Text).Sha256 + '\n';
}

static std::string ManifestPath(const TCliOptions& Options) {
  return (Options.OutputDir.empty() ? std::string(".") : Options.OutputDir) + "/" + ShardManifestName;
}

void WriteShardManifest(const TCliOptions& Options, const TStudyResult& Result, const TShardContents& Contents) {
  WriteWholeFile(ManifestPath(Options), ShardManifest(Options, Result, Contents));
}

void RemoveShardManifest(const TCliOptions& Options) {
  std::error_code Ignored;  // none there is fine; one that stays is caught by its options or trials
  std::filesystem::remove(ManifestPath(Options), Ignored);
}

}  // namespace talvenor
