/*
 * Combines the shard folders of one study into the study's own files. MergeShards first reads
 * every manifest and checks that the numbering, options, decimal separator and trial ranges fit
 * together, before it opens any data file. It then parses the shards' shared arguments again to
 * learn which files the study has and how each one merges. Each shard's text is checked against
 * the size and hash in its manifest and passed in shard order through a merger, one per file.
 * Disagreements travel as TMergeError, which RunMerge turns into a message and an exit status.
 */
#include "cli/merge.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/cli_options.h"
#include "cli/shard.h"
#include "output/file_errors.h"
#include "output/output_file.h"
#include "trial/decimal_separator.h"
#include "procedure/study_reports.h"
#include "trial/error_text.h"

namespace talvenor {
namespace {

namespace fs = std::filesystem;

constexpr char ShardPrefix[] = "shard-";

// A shard's file as its manifest lists it.
struct TListedFile {
  std::string Name;
  int HeaderLines = 0;      ///< of a file of lines
  TContentSummary Content;  ///< as the shard wrote it
};

// One shard's manifest as read. First and End bound its trials as a half-open range: 10 and 20
// stand for 10 trials, and the next shard must start at 20.
struct TManifest {
  std::int64_t Index = 0, Count = 0;
  std::int64_t First = 0, End = 0;
  std::vector<std::string> Arguments;
  std::vector<TListedFile> Files;  ///< the files of lines, standard output first
  std::vector<TListedFile> Summaries;
  char Decimal = 0;
  std::int64_t Completed = 0;
  std::optional<std::string> Error;

  // Everything that must agree between the shards of one study.
  bool SameStudy(const TManifest& Other) const {
    // The trial range, the outcome and the recorded contents differ between shards by nature and
    // stay out. Decimal is left out too, since MergeShards compares it separately to give a
    // clearer message.
    const auto Key = [](const TManifest& M) {
      std::string Text;
      for (const std::string& A : M.Arguments) Text += A + '\n';
      for (const TListedFile& F : M.Files) Text += F.Name + '\t' + std::to_string(F.HeaderLines) + '\n';
      for (const TListedFile& F : M.Summaries) Text += F.Name + '\n';
      return Text + std::to_string(M.Count);
    };
    return Key(*this) == Key(Other);
  }
};

std::string ReadWholeFile(const fs::path& Path, const std::string& Shard) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw TMergeError(Shard + " has no " + Path.filename().string());
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// The whole text must be a number: for "12x" from_chars stops at the x, End falls short of the
// text's end, and the value is refused. Overflow is refused the same way. Unlike stream input,
// from_chars does not depend on the locale.
std::int64_t ReadNumber(const std::string& Text) {
  std::int64_t Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size()) throw std::invalid_argument(Text);
  return Value;
}

// Bytes, lines and SHA-256 from three manifest fields.
TContentSummary ReadContent(const std::vector<std::string>& Fields, std::size_t First) {
  // Reads Fields[First] to Fields[First + 2], so the caller must have checked the field count: 6
  // fields with First 3, or 5 with First 2.
  TContentSummary Content{static_cast<std::uint64_t>(ReadNumber(Fields[First])),
                          static_cast<std::uint64_t>(ReadNumber(Fields[First + 1])), Fields[First + 2]};
  if (Content.Sha256.size() != 64) throw std::invalid_argument(Content.Sha256);
  return Content;
}

// The manifest without its last line, the check of all before it; empty when
// that line is missing or does not match.
std::string CheckedManifest(const std::string& Text) {
  const std::size_t Last = Text.rfind("check\t");
  // "check\t" must begin a line; found in the middle of one, it is part of some other value and
  // the check line is missing.
  if (Last == std::string::npos || (Last > 0 && Text[Last - 1] != '\n')) return {};
  const std::string Body = Text.substr(0, Last);
  // The whole rest of the text is compared, final newline included, so a cut check line or
  // anything added after it also fails. The hash covers Body with its last newline.
  return Text.substr(Last) == "check\t" + SummarizeContent(Body).Sha256 + '\n' ? Body : std::string();
}

// Strict on purpose of the format: one unknown line, wrong field count or unreadable number
// rejects the whole manifest. A new kind of line therefore has to be added here as well as where
// manifests are written.
TManifest ReadManifest(const fs::path& Folder, const std::string& Shard) {
  const fs::path Path = Folder / ShardManifestName;
  if (!fs::exists(Path))
    throw TMergeError(Shard + " has no " + ShardManifestName + ": the shard did not run, or did not run to its end");
  const std::string Checked = CheckedManifest(ReadWholeFile(Path, Shard));
  if (Checked.empty())
    throw TMergeError(Shard + "'s " + ShardManifestName + " does not match its check line: it was cut short or edited");
  std::istringstream In(Checked);
  TManifest M;
  std::string Line;
  // With a wrong first line Known starts false, the loop never runs, and the check after it
  // reports the error.
  bool Known = std::getline(In, Line) && Line == "talvenor-cli shard";
  bool HasShard = false, HasTrials = false, HasCompleted = false;
  try {
    while (Known && std::getline(In, Line)) {
      const std::vector<std::string> F = SplitFields(Line, '\t');
      if (F[0] == "shard" && F.size() == 3) {
        M.Index = ReadNumber(F[1]), M.Count = ReadNumber(F[2]), HasShard = true;
      } else if (F[0] == "trials" && F.size() == 3) {
        M.First = ReadNumber(F[1]), M.End = ReadNumber(F[2]), HasTrials = true;
      } else if (F[0] == "argument" && F.size() == 2) {
        M.Arguments.push_back(F[1]);
      } else if ((F[0] == "output" || F[0] == "file") && F.size() == 6 && !F[1].empty()) {
        M.Files.push_back({F[1], static_cast<int>(ReadNumber(F[2])), ReadContent(F, 3)});
      } else if (F[0] == "stats" && F.size() == 5 && !F[1].empty()) {
        M.Summaries.push_back({F[1], 0, ReadContent(F, 2)});
      } else if (F[0] == "decimal" && F.size() == 2 && F[1].size() == 1) {
        M.Decimal = F[1][0];
      } else if (F[0] == "completed" && F.size() == 2) {
        M.Completed = ReadNumber(F[1]), HasCompleted = true;
      } else if (F[0] == "error" && F.size() == 2) {
        M.Error = F[1];
      } else {
        Known = false;
      }
    }
  } catch (const std::invalid_argument&) {
    Known = false;
  }
  // A Decimal of 0 means that no decimal line was read. Standard output must be the first listed
  // file, and the test for an empty list has to come before Files[0] is looked at.
  if (!Known || !HasShard || !HasTrials || !HasCompleted || M.Decimal == 0 || M.Files.empty() ||
      M.Files[0].Name != ShardOutputName)
    throw TMergeError(Shard + "'s " + ShardManifestName + " is not a shard manifest");
  return M;
}

// A shard's file as its manifest records it (TMergeError naming both otherwise).
std::string VerifiedFile(const fs::path& Folder, const std::string& Shard, const std::string& Name,
                         const TContentSummary& Recorded) {
  // The string that is hashed is the one returned, so the bytes merged are the bytes checked even
  // if the file changes on disk afterwards.
  const std::string Text = ReadWholeFile(Folder / Shard / Name, Shard);
  const TContentSummary Found = SummarizeContent(Text);
  if (Found == Recorded) return Text;
  const std::string What = Found.Bytes != Recorded.Bytes || Found.Lines != Recorded.Lines
                               ? std::to_string(Found.Bytes) + " bytes in " + std::to_string(Found.Lines) + " lines, not " +
                                     std::to_string(Recorded.Bytes) + " in " + std::to_string(Recorded.Lines)
                               : std::string("other bytes of the same size (SHA-256)");
  throw TMergeError(Shard + "/" + Name + " is not the file its shard wrote: " + What);
}

// The shard folders of Folder by their numbers; a number held twice is an error.
std::map<std::int64_t, std::string> ShardFolders(const fs::path& Folder) {
  // Keyed by number, not name, so that shard-10 comes after shard-2 when the map is walked.
  std::map<std::int64_t, std::string> Found;
  std::error_code Error;
  fs::directory_iterator Entries(Folder, Error);
  if (Error) throw TMergeError("cannot read the folder " + Folder.string() + ": " + Error.message());
  std::vector<std::string> Names;  // sorted, so that a duplicate is always named the same way
  for (const fs::directory_entry& Entry : Entries)
    if (Entry.is_directory()) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  for (const std::string& Name : Names) {
    if (Name.rfind(ShardPrefix, 0) != 0) continue;
    std::int64_t Index;
    try {
      // sizeof counts the closing null, so 7 - 1 skips the six letters of the prefix. A name such
      // as shard-old has no number and is passed over, not refused.
      Index = ReadNumber(Name.substr(sizeof ShardPrefix - 1));
    } catch (const std::invalid_argument&) {
      continue;
    }
    auto [Where, Added] = Found.emplace(Index, Name);
    // Different names can give one number: shard-01 sorts before shard-1, so the message reads
    // "shard-1 duplicates shard-01".
    if (!Added) throw TMergeError(Name + " duplicates " + Where->second);
  }
  if (Found.empty()) throw TMergeError(Folder.string() + " holds no shard folders (shard-0, shard-1, ...)");
  return Found;
}

// The file Name as M lists it (TMergeError when it does not).
const TListedFile& ListedFile(const TManifest& M, const std::string& Name, const std::string& Shard) {
  // The result refers into M and lasts only as long as M does.
  for (const auto* Files : {&M.Files, &M.Summaries})
    for (const TListedFile& File : *Files)
      if (File.Name == Name) return File;
  throw TMergeError(Shard + "'s " + ShardManifestName + " does not list " + Name);
}

// The study's files as the shards' options make them, read as the shards read
// them, with their decimal separator.
TCliOptions OptionsOfShards(const TManifest& M, const std::string& Shard) {
  // Must come before the parsing, which reads numbers such as track lengths with this separator.
  SetDecimalSeparator(M.Decimal);
  try {
    return ParseCliOptions(M.Arguments);
  } catch (const TUsageError& Error) {
    throw TMergeError(Shard + "'s " + ShardManifestName + " holds options this program does not take: " + Error.what());
  }
}

}  // namespace

TMergeResult MergeShards(const std::string& FolderName) {
  const fs::path Folder(FolderName);
  const std::map<std::int64_t, std::string> Folders = ShardFolders(Folder);
  // Filled in the order of the map, so Manifests[I] belongs to the I-th folder. The loops over K
  // below use K both as a position here and as a key in Folders, and so rely on the numbers
  // running from 0 to Count - 1.
  std::vector<TManifest> Manifests;
  for (const auto& [Index, Name] : Folders) {
    TManifest M = ReadManifest(Folder / Name, Name);
    if (M.Index != Index)
      throw TMergeError(Name + " holds shard " + std::to_string(M.Index) + " of " + std::to_string(M.Count));
    Manifests.push_back(std::move(M));
  }
  const std::int64_t Count = Manifests.front().Count;
  for (std::size_t I = 0; I < Manifests.size(); ++I) {
    const std::string& Name = std::next(Folders.begin(), static_cast<std::ptrdiff_t>(I))->second;
    if (Manifests[I].Count != Count || Manifests[I].Index >= Count)
      throw TMergeError(Name + " is shard " + std::to_string(Manifests[I].Index) + " of " +
                        std::to_string(Manifests[I].Count) + ", " + Folders.begin()->second + " one of " +
                        std::to_string(Count));
    if (!Manifests[I].SameStudy(Manifests.front()))
      throw TMergeError(Name + " was run with other options than " + Folders.begin()->second);
    if (Manifests[I].Decimal != Manifests.front().Decimal)
      throw TMergeError(Name + "'s rows have '" + Manifests[I].Decimal + "' as the decimal separator, " +
                        Folders.begin()->second + "'s '" + Manifests.front().Decimal + "': run every shard in one locale");
  }
  for (std::int64_t K = 0; K < Count; ++K)
    if (!Folders.contains(K)) throw TMergeError(std::string(ShardPrefix) + std::to_string(K) + " is missing");
  // Only a shard without an error must have run its full range; a failed one stops early by
  // design.
  for (std::int64_t K = 0; K < Count; ++K)
    if (!Manifests[K].Error && Manifests[K].Completed != Manifests[K].End - Manifests[K].First)
      throw TMergeError(Folders.at(K) + " reports " + std::to_string(Manifests[K].Completed) + " of its " +
                        std::to_string(Manifests[K].End - Manifests[K].First) + " trials");
  for (std::int64_t K = 1; K < Count; ++K)
    if (Manifests[K].First != Manifests[K - 1].End)
      throw TMergeError(Folders.at(K) + " does not begin where " + Folders.at(K - 1) + " ends");

  // The whole study reported the trials up to the first that failed.
  TMergeResult Result;
  // Counts the shards up to and including the first that failed. With three shards of 10 trials
  // and a failure in shard-1 after 4, Completed is 14, Included is 2, and shard-2 is left out
  // although it ran.
  std::int64_t Included = 0;
  while (Included < Count) {
    const TManifest& M = Manifests[Included++];
    Result.Completed += M.Completed;
    if (M.Error) {
      Result.TrialError = *M.Error;
      break;
    }
  }
  Result.Shards = static_cast<int>(Count);
  // A study whose first trial fails touches no file, and a shard that failed
  // at its first trial wrote none.
  const auto Wrote = [&](std::int64_t K) { return Manifests[K].Completed > 0 || !Manifests[K].Error; };
  // Returns before any output is created, so files already in the folder stay as they are.
  if (Result.Completed == 0 && !Result.TrialError.empty()) return Result;

  // Every merged file is completed before any replaces its target, as a study's are.
  std::vector<std::unique_ptr<TOutputFile>> Outputs;
  const auto ShardFile = [&](std::int64_t K, const std::string& Name) {
    return VerifiedFile(Folder, Folders.at(K), Name, ListedFile(Manifests[K], Name, Folders.at(K)).Content);
  };
  // Each file merges by its own rule, standard output's as well.
  const TCliOptions Study = OptionsOfShards(Manifests.front(), Folders.begin()->second);
  // These are plain pointers to objects that Study owns, so Study has to outlive the loop.
  std::vector<std::pair<std::string, const TStudyFile*>> Files = {{ShardOutputName, Study.StandardOutput.get()}};
  for (const TTrialFile& File : Study.TrialFiles) Files.emplace_back(BaseName(File.Path), File.Output.get());
  for (const auto& [Name, File] : Files) {
    // A shard's file that does not join the others is named with its shard.
    const auto Rule = [&Name = Name](const std::string& Where, const auto& Step) {
      try {
        // A merger's error becomes a TMergeError that starts with the shard and the file, such as
        // "shard-2/NAME: ".
        return Step();
      } catch (const std::runtime_error& Error) {
        throw TMergeError(Where + Name + ": " + Error.what());
      }
    };
    const auto Merger = Rule("", [&File = File] { return std::make_unique<TStudyFileMerger>(*File); });
    TOutputFile& Out = *Outputs.emplace_back(std::make_unique<TOutputFile>((Folder / Name).string()));
    for (std::int64_t K = 0; K < Included; ++K) {
      if (!Wrote(K)) continue;
      // Kept outside Rule: VerifiedFile throws TMergeError, itself a runtime_error, and Rule would
      // put the shard and file name in front a second time.
      const std::string Text = ShardFile(K, Name);
      Out.Write(Rule(Folders.at(K) + "/", [&] { return Merger->Add(Text); }));
    }
    // Called even when the last shards were skipped, and only after the final Add, since it
    // returns the text that closes the file.
    Out.Write(Merger->Finish());
  }
  for (auto& Out : Outputs) Out->Complete();
  for (auto& Out : Outputs) Out->Commit();
  return Result;
}

int RunMerge(const std::vector<std::string>& Arguments) {
  // A leading dash is taken for an option, so a folder named that way has to be given as ./-name.
  if (Arguments.size() != 1 || Arguments[0].empty() || Arguments[0][0] == '-') {
    std::fputs("Usage: talvenor-cli merge DIR\n"
               "Merges the shards DIR/shard-0 ... DIR/shard-(N-1) of a study run with --shard K/N\n"
               "into the whole study's files in DIR: out.tsv and every study file.\n",
               Arguments.size() == 1 && Arguments[0] == "--help" ? stdout : stderr);
    return Arguments.size() == 1 && Arguments[0] == "--help" ? 0 : 2;
  }
  try {
    const TMergeResult Result = MergeShards(Arguments[0]);
    // The merged files are already in place here, holding the trials before the failure, unless
    // the very first trial failed. The message has no command prefix, just as main.cpp prints a
    // failed trial.
    if (!Result.TrialError.empty()) {
      std::fprintf(stderr, "%s\n", ErrorDisplayText(Result.TrialError).c_str());
      return 1;
    }
  } catch (const TMergeError& Error) {
    std::fprintf(stderr, "talvenor-cli merge: %s\n", Error.what());
    return 1;
  } catch (const EWriteError& Error) {
    std::fprintf(stderr, "talvenor-cli merge: %s\n", Error.Detail().c_str());
    return 1;
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "%s\n", ErrorDisplayText(Error.what()).c_str());
    return 1;
  }
  return 0;
}

}  // namespace talvenor
