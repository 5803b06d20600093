#pragma once
// What a study hands its files: one finished trial, and the one interface
// every study file implements. Apart from the study itself so that the
// libraries writing such files need none of the window's machinery.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trial/random_source.h"
#include "trial/trial_state.h"

namespace talvenor {

class TStudyFile;

/// One completed trial, handed to the observer in trial order.
struct TTrialRecord {
  std::int64_t Trial = 0;            ///< counting from 0
  std::uint32_t Seed = 0;            ///< the state the random source was seeded with
  std::string Row;                   ///< the result row the window would append
  std::shared_ptr<const TTrialState> State;  ///< the finished trial
  /// The random source as the trial left it, right after the query point was
  /// placed (the sweep draws nothing): further draws, such as a path, go on from here.
  TRandomSource RandomAfterTrial;
  std::vector<std::string> OutputLines;  ///< the TrialLines of each of the settings' files, in their order
};

/// One trial as its files see it on the worker that ran it: the record, and
/// what several files need of it (the track, the region), each computed the
/// first time a file asks and kept for the others. Belongs to one trial on
/// one thread, so it needs no lock and outlives no trial.
class TTrialContext {
 public:
  explicit TTrialContext(const TTrialRecord& Record) : Record(Record) {}
  /// The same trial under another record (another trial number, say),
  /// sharing Shared's values with Parent, which must outlive it.
  TTrialContext(TTrialContext& Parent, const TTrialRecord& Record) : Record(Record), Root(&Parent.RootContext()) {}
  TTrialContext(const TTrialContext&) = delete;
  TTrialContext& operator=(const TTrialContext&) = delete;

  const TTrialRecord& Record;

  /// The value Make() computes, under Key (the address of what owns the
  /// value's settings, such as a track study): computed by the first file
  /// that asks, and the same object for every later one.
  template <class T, class TMake>
  const T& Shared(const void* Key, TMake&& Make) {
    auto& Values = RootContext().Values;
    for (const auto& [Owner, Value] : Values)
      if (Owner == Key) return *static_cast<const T*>(Value.get());
    auto Value = std::make_shared<const T>(Make());
    Values.emplace_back(Key, Value);
    return *Value;
  }

 private:
  TTrialContext& RootContext() { return Root ? *Root : *this; }

  TTrialContext* Root = nullptr;
  std::vector<std::pair<const void*, std::shared_ptr<const void>>> Values;
};

/// How the shards' files of a study become the whole study's file.
enum class TMergeRule {
  ByTrial,     ///< the header once, then every shard's lines in shard order: the trials in order
  Summary,     ///< every shard's summary read back and added up, then reported once
  WholeStudy,  ///< a summary that cannot be read back: only a whole study writes it, shards refuse it
  /// A summary that cannot be read back (a median needs every value) but is
  /// rebuilt from its trials' records, which the shards keep in a file of lines:
  /// the merger is handed each shard's records, in shard order.
  FromRecords,
};

/// A file gathered over the trials: partial sums that do not depend on the
/// order or the grouping of the trials added, so any split over threads or
/// shards reports the same bytes. A summary rebuilt FromRecords may instead
/// need the trials in the study's order, which the writer and the merger keep.
class TStudySummary {
 public:
  virtual ~TStudySummary() = default;
  /// Adds one trial: the lines its file's TrialLines gave for it.
  virtual void Add(const std::string& TrialLines) = 0;
  /// Adds the trials of a report of this kind (a shard's file);
  /// std::runtime_error when Report is not one.
  virtual void AddReport(const std::string& Report) = 0;
  /// The whole file: header and figures.
  virtual std::string Report() const = 0;
};

/// A study file: its header, its lines for one trial (computed on the worker
/// that ran the trial, from the trial alone), and how shards of it merge. A
/// file with a summary is written as its summary's report: its trials' lines
/// are records for the summary, not lines of the file.
class TStudyFile {
 public:
  virtual ~TStudyFile() = default;
  /// The file's header line, without a line feed; empty for none (the rows, a summary).
  virtual std::string Header() const = 0;
  /// The trial's lines, each ending in a line feed. Called concurrently for
  /// different trials: it changes nothing but Trial.
  virtual std::string TrialLines(TTrialContext& Trial) const = 0;
  virtual TMergeRule MergeRule() const { return TMergeRule::ByTrial; }
  /// A summary of no trials, for a file that is one; none for a file of lines.
  virtual std::unique_ptr<TStudySummary> NewSummary() const { return nullptr; }
};

/// A file's lines and summary as a study writes them: the header, or the
/// summary the trials are added to.
class TStudyFileWriter {
 public:
  explicit TStudyFileWriter(const TStudyFile& File);
  /// What goes to the file before the first trial.
  std::string Start() const;
  /// What goes to the file for one trial: its lines (a view of Lines, not a
  /// copy: the reporting thread passes every row through here), or nothing
  /// while the summary adds them.
  std::string_view Trial(const std::string& Lines);
  /// What goes to the file after the last trial.
  std::string Finish() const;

 private:
  std::unique_ptr<TStudySummary> Summary;
  std::string Header;
};

/// The whole study's file from the files of its shards, added in shard order,
/// by the file's merge rule. Throws std::runtime_error for a shard's file that
/// does not join the others (another header, a report that is not one) and
/// for a file that only a whole study writes.
class TStudyFileMerger {
 public:
  explicit TStudyFileMerger(const TStudyFile& File);
  /// What goes to the whole file for the next shard's file (for a file
  /// rebuilt FromRecords, the shard's records: its trials' lines, no header).
  std::string Add(const std::string& ShardText);
  /// What goes to the whole file after the last shard's.
  std::string Finish() const;

 private:
  const TStudyFile& File;
  std::unique_ptr<TStudySummary> Summary;
  bool First = true;
  std::string Header;  ///< of the first shard's file, with its line feed
};

/// A trial outside the inputs a study file's computation is argued for; the
/// message names the bound and the input beyond it.
class EOutOfRange : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A check of a finished trial's inputs that a study makes before computing
/// its files' lines, throwing EOutOfRange; so the study's first-trial check
/// refuses such inputs before any file is made.
using TTrialCheck = std::function<void(const TTrialState&)>;

}  // namespace talvenor
