#pragma once
// Study files of moving clients: per trial the contacts and wrong length of
// each strategy, the path's vertices, and every contact; and statistics over
// the trials. Every number in full precision with '.' whatever the locale;
// fields split by tabs.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "motion/track.h"
#include "trial/study_file.h"

namespace talvenor {

/// The track settings of one study, shared by its track files. A trial's track
/// is computed once on the worker that ran it, whichever files ask for it.
class TTrackStudy {
 public:
  TTrackSettings Settings;  ///< fixed once the study starts
  /// Whether a file lists every contact, so that the runs keep them; set by
  /// such a file when it is made.
  bool KeepsContacts = false;
  /// The clients' runs of the trial along its path (PathOf); computed by the
  /// first of the trial's files that asks. The path is streamed, not kept.
  const TTrackRuns& TrackOf(TTrialContext& Trial) const;
  /// The trial's path: drawn from the random source as the trial left it.
  TPathSource PathOf(const TTrialRecord& Record) const;
};

/// --moves: per trial and strategy: trial, strategy, length, contacts,
/// contacts_per_unit, wrong_length, wrong_fraction, objects_sent.
class TMovesOutput final : public TStudyFile {
 public:
  explicit TMovesOutput(std::shared_ptr<const TTrackStudy> Study) : Study(std::move(Study)) {}
  std::string Header() const override;
  std::string TrialLines(TTrialContext& Trial) const override;
  /// The same lines from runs already at hand (a front's whole track).
  static std::string LinesOf(const TTrialRecord& Record, const TTrackRuns& Track);

 private:
  std::shared_ptr<const TTrackStudy> Study;
};

/// --track-path: trial, vertex, x, y; the first vertex is the query point, the
/// last the path's end. Read from a stream of the path: the clients are not run.
class TTrackPathOutput final : public TStudyFile {
 public:
  explicit TTrackPathOutput(std::shared_ptr<const TTrackStudy> Study) : Study(std::move(Study)) {}
  std::string Header() const override;
  std::string TrialLines(TTrialContext& Trial) const override;

 private:
  std::shared_ptr<const TTrackStudy> Study;
};

/// --track-events: every contact: trial, strategy, travelled, x, y.
class TTrackEventsOutput final : public TStudyFile {
 public:
  /// Makes Study keep every contact.
  explicit TTrackEventsOutput(std::shared_ptr<TTrackStudy> Study);
  std::string Header() const override;
  std::string TrialLines(TTrialContext& Trial) const override;

 private:
  std::shared_ptr<const TTrackStudy> Study;
};

/// --moves-stats: a summary of the trials (TMovesStats); each trial's lines
/// are what the statistics need of it, read back exactly (per strategy, its
/// contacts and the bits of its wrong fraction). The medians keep every
/// trial's fraction, which the report does not hold: shards cannot merge it.
class TMovesStatsFile final : public TStudyFile {
 public:
  explicit TMovesStatsFile(std::shared_ptr<const TTrackStudy> Study) : Study(std::move(Study)) {}
  std::string Header() const override { return {}; }
  std::string TrialLines(TTrialContext& Trial) const override;
  TMergeRule MergeRule() const override { return TMergeRule::WholeStudy; }
  std::unique_ptr<TStudySummary> NewSummary() const override;

 private:
  std::shared_ptr<const TTrackStudy> Study;
};

/// The contacts of each strategy in two lines, as the window's label shows them:
/// "Contacts: exact E, circle C" and "star S, periodic P".
std::string TrackContactsText(const TTrackRuns& Track);

/// --moves-stats: per strategy the count, mean, sample standard deviation
/// (empty below two trials), min, median and max of contacts per unit and of
/// the wrong fraction; then, per strategy, of the objects sent per unit.
/// Contacts and objects sent are whole numbers over one path length, so a
/// count per number holds them exactly in memory bounded by the largest
/// number; the wrong fractions are kept, 8 bytes per trial and strategy.
class TMovesStats final : public TStudySummary {
 public:
  explicit TMovesStats(double Length) : Length(Length) {}
  /// Adds one trial from the lines of TMovesStatsFile.
  void Add(const std::string& SummaryLines) override;
  /// Always std::runtime_error: the report holds no fractions to add.
  void AddReport(const std::string& Report) override;
  std::string Report() const override;

 private:
  double Length;
  std::array<std::map<std::int64_t, std::uint64_t>, StrategyCount> Contacts;
  std::array<std::vector<double>, StrategyCount> WrongFractions;
  std::array<std::map<std::int64_t, std::uint64_t>, StrategyCount> ObjectsSent;  ///< as Contacts
};

}  // namespace talvenor
