/*
 * Builds a study file's text piece by piece, from single trials or from shards' files; the caller
 * writes out what each call returns, in call order. Where a summary does the gathering, the calls
 * in between return nothing and the text comes from Finish.
 */
#include "trial/study_file.h"

#include <stdexcept>

namespace talvenor {

TStudyFileWriter::TStudyFileWriter(const TStudyFile& File) : Summary(File.NewSummary()), Header(File.Header()) {}

std::string TStudyFileWriter::Start() const { return Summary || Header.empty() ? std::string() : Header + '\n'; }

std::string_view TStudyFileWriter::Trial(const std::string& Lines) {
  if (!Summary) return Lines;
  Summary->Add(Lines);
  return {};
}

std::string TStudyFileWriter::Finish() const { return Summary ? Summary->Report() : std::string(); }

TStudyFileMerger::TStudyFileMerger(const TStudyFile& File) : File(File), Summary(File.NewSummary()) {
  if (File.MergeRule() == TMergeRule::WholeStudy) throw std::runtime_error("only a whole study writes it, no shard");
}

std::string TStudyFileMerger::Add(const std::string& ShardText) {
  if (File.MergeRule() == TMergeRule::Summary) {
    // The summary rules use Summary unchecked, so a file with such a rule must return one from
    // NewSummary.
    Summary->AddReport(ShardText);
    return {};
  }
  if (File.MergeRule() == TMergeRule::FromRecords) {
    Summary->Add(ShardText);
    return {};
  }
  // A file of lines: its header, if it has one, is its first line.
  const std::size_t Feed = ShardText.find('\n');
  // For "h" and a line feed followed by "a", the body starts at 2; a header without a line feed is
  // the whole text and leaves an empty body.
  const std::size_t BodyStart =
      File.Header().empty() ? 0 : Feed == std::string::npos ? ShardText.size() : Feed + 1;
  const std::string ShardHeader = ShardText.substr(0, BodyStart);
  if (First) {
    First = false;
    Header = ShardHeader;
    // The first shard goes out whole, which puts the header into the merged file once; later
    // shards give only their bodies.
    return ShardText;
  }
  // A shard that ran no trial may have written nothing at all.
  if (!ShardHeader.empty() && ShardHeader != Header) throw std::runtime_error("another header than the first shard's");
  return ShardText.substr(BodyStart);
}

std::string TStudyFileMerger::Finish() const { return Summary ? Summary->Report() : std::string(); }

}  // namespace talvenor
