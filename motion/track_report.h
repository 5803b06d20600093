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
#include "trial/trial_output.h"

namespace talvenor {

/// The track settings of one study, shared by its track files. A trial's track
/// is computed once on the worker that ran it, whichever files ask for it.
class TTrackStudy {
 public:
  TTrackStudy();
  TTrackSettings Settings;  ///< fixed once the study starts
  /// The track of the trial: its path drawn from the random source as the trial left it.
  const TTrack& TrackOf(const TTrialRecord& Record) const;

 private:
  std::uint64_t Id;  // tells the studies of one process apart
};

/// --moves: per trial and strategy: trial, strategy, length, contacts,
/// contacts_per_unit, wrong_length, wrong_fraction, objects_sent.
class TMovesOutput final : public TTrialOutput {
 public:
  explicit TMovesOutput(std::shared_ptr<const TTrackStudy> Study) : Study(std::move(Study)) {}
  std::string Header() const override;
  std::string TrialLines(const TTrialRecord& Record) const override;

 private:
  std::shared_ptr<const TTrackStudy> Study;
};

/// --track-path: trial, vertex, x, y; the first vertex is the query point, the last the path's end.
class TTrackPathOutput final : public TTrialOutput {
 public:
  explicit TTrackPathOutput(std::shared_ptr<const TTrackStudy> Study) : Study(std::move(Study)) {}
  std::string Header() const override;
  std::string TrialLines(const TTrialRecord& Record) const override;

 private:
  std::shared_ptr<const TTrackStudy> Study;
};

/// --track-events: every contact: trial, strategy, travelled, x, y.
class TTrackEventsOutput final : public TTrialOutput {
 public:
  explicit TTrackEventsOutput(std::shared_ptr<const TTrackStudy> Study) : Study(std::move(Study)) {}
  std::string Header() const override;
  std::string TrialLines(const TTrialRecord& Record) const override;

 private:
  std::shared_ptr<const TTrackStudy> Study;
};

/// --moves-stats as a per-trial output: what the statistics need of a trial,
/// as lines a worker computes and the reporting thread reads back exactly into
/// TMovesStats (per strategy, its contacts and the bits of its wrong
/// fraction); the file holds only TMovesStats's report.
class TMovesSummaryOutput final : public TTrialOutput {
 public:
  explicit TMovesSummaryOutput(std::shared_ptr<const TTrackStudy> Study) : Study(std::move(Study)) {}
  std::string Header() const override { return {}; }
  std::string TrialLines(const TTrialRecord& Record) const override;

 private:
  std::shared_ptr<const TTrackStudy> Study;
};

/// The contacts of each strategy in two lines, as the window's label shows them:
/// "Contacts: exact E, circle C" and "star S, periodic P".
std::string TrackContactsText(const TTrack& Track);

/// --moves-stats: per strategy the count, mean, sample standard deviation
/// (empty below two trials), min, median and max of contacts per unit and of
/// the wrong fraction. Contacts are whole numbers over one path length, so a
/// count per number of contacts holds them exactly in memory bounded by the
/// largest count; the wrong fractions are kept, 8 bytes per trial and strategy.
class TMovesStats {
 public:
  explicit TMovesStats(double Length) : Length(Length) {}
  /// Adds one trial from the lines of TMovesSummaryOutput.
  void Add(const std::string& SummaryLines);
  std::string Report() const;

 private:
  double Length;
  std::array<std::map<std::int64_t, std::uint64_t>, StrategyCount> Contacts;
  std::array<std::vector<double>, StrategyCount> WrongFractions;
};

}  // namespace talvenor
