#pragma once
// Study files beyond the window's rows: a self-describing table of trials, the
// exact boundary of every ray, and statistics of the safe distances over a
// batch. Every number uses '.' whatever the locale; fields are split by tabs.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "procedure/study.h"

namespace talvenor {

/// The table's header: trial, seed, radius, objects, query_x, query_y,
/// start_answer, d0 ... d360 (368 columns, no trailing tab).
std::string StudyTableHeader();

/// One trial's table line, the safe distances in the rows' "0.00" texts.
std::string StudyTableLine(const TTrialRecord& Record);

/// --format rows, the default, written to standard output: the window's rows.
class TStudyRowsOutput final : public TStudyFile {
 public:
  std::string Header() const override { return {}; }
  std::string TrialLines(TTrialContext& Trial) const override { return Trial.Record.Row + '\n'; }
};

/// --format table, written to standard output.
class TStudyTableOutput final : public TStudyFile {
 public:
  std::string Header() const override { return StudyTableHeader(); }
  std::string TrialLines(TTrialContext& Trial) const override { return StudyTableLine(Trial.Record) + '\n'; }
};

/// The exact-boundary file: one line per direction: trial, direction, sampled
/// safe distance, exact boundary distance (both in full precision), the ending
/// object (empty when capped) and enter, leave or capped.
class TExactBoundaryOutput final : public TStudyFile {
 public:
  std::string Header() const override;
  std::string TrialLines(TTrialContext& Trial) const override;
};

/// Statistics of the sampled safe distances, per direction and over all: the
/// distances are always samples, so a count per sample holds them exactly in
/// bounded memory, whatever the number of trials and in whatever order.
class TSafeDistanceStats final : public TStudySummary {
 public:
  TSafeDistanceStats();
  void Add(const TTrialState& State);
  /// Adds a trial from the lines of TSafeDistanceStatsFile.
  void Add(const std::string& TrialLines) override;
  /// Adds the trials of other statistics: the statistics of both together.
  void Merge(const TSafeDistanceStats& Other);
  void AddReport(const std::string& Report) override { Merge(FromReport(Report)); }
  /// Header, the lines of directions 0 to 360, and the line "all": count,
  /// mean, sample standard deviation (empty below two), min, median, max, how
  /// many reached the cap, and the counts: "distance:trials" for each distance
  /// reached, in increasing order, separated by spaces. The counts are all the
  /// figures depend on, so reports of parts of a study merge exactly.
  std::string Report() const override;
  /// The statistics a report was written from; std::runtime_error naming the
  /// line when the text is not such a report.
  static TSafeDistanceStats FromReport(const std::string& Report);

 private:
  using THistogram = std::vector<std::uint64_t>;  // trials per sample index
  TPerDirection<THistogram> PerDirection;
};

/// --stats: the statistics of the safe distances. A trial's lines are its
/// sample index per direction, which TSafeDistanceStats counts.
class TSafeDistanceStatsFile final : public TStudyFile {
 public:
  std::string Header() const override { return {}; }
  std::string TrialLines(TTrialContext& Trial) const override;
  TMergeRule MergeRule() const override { return TMergeRule::Summary; }
  std::unique_ptr<TStudySummary> NewSummary() const override { return std::make_unique<TSafeDistanceStats>(); }
};

/// The fields of a study file's line: the texts between the separators (a
/// line without one is one field).
std::vector<std::string> SplitFields(const std::string& Line, char Separator);

}  // namespace talvenor
