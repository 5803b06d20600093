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

/// The table as a per-trial output, so that its lines are formatted on the workers.
class TStudyTableOutput final : public TTrialOutput {
 public:
  std::string Header() const override { return StudyTableHeader(); }
  std::string TrialLines(const TTrialRecord& Record) const override { return StudyTableLine(Record) + '\n'; }
};

/// The exact-boundary file: one line per direction: trial, direction, sampled
/// safe distance, exact boundary distance (both in full precision), the ending
/// object (empty when capped) and enter, leave or capped.
class TExactBoundaryOutput final : public TTrialOutput {
 public:
  std::string Header() const override;
  std::string TrialLines(const TTrialRecord& Record) const override;
};

/// Statistics of the sampled safe distances, per direction and over all: the
/// distances are always samples, so a count per sample holds them exactly in
/// bounded memory, whatever the number of trials and in whatever order.
class TSafeDistanceStats {
 public:
  TSafeDistanceStats();
  void Add(const TTrialState& State);
  /// Adds the trials of other statistics: the statistics of both together.
  void Merge(const TSafeDistanceStats& Other);
  /// Header, the lines of directions 0 to 360, and the line "all": count,
  /// mean, sample standard deviation (empty below two), min, median, max, how
  /// many reached the cap, and the counts: "distance:trials" for each distance
  /// reached, in increasing order, separated by spaces. The counts are all the
  /// figures depend on, so reports of parts of a study merge exactly.
  std::string Report() const;
  /// The statistics a report was written from; std::runtime_error naming the
  /// line when the text is not such a report.
  static TSafeDistanceStats FromReport(const std::string& Report);

 private:
  using THistogram = std::vector<std::uint64_t>;  // trials per sample index
  TPerDirection<THistogram> PerDirection;
};

/// The fields of a study file's line: the texts between the separators (a
/// line without one is one field).
std::vector<std::string> SplitFields(const std::string& Line, char Separator);

}  // namespace talvenor
