#pragma once
// Study files beyond the window's rows: a self-describing table of trials, the
// exact boundary of every ray, and statistics of the safe distances over a
// batch. Every number uses the decimal separator; fields are split by tabs.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "trial/study.h"

namespace talvenor {

/// The table's header: trial, seed, radius, objects, query_x, query_y,
/// start_answer, d0 ... d360 (368 columns, no trailing tab).
std::string StudyTableHeader();

/// One trial's table line, the safe distances in the rows' "0.00" texts.
std::string StudyTableLine(const TTrialRecord& Record);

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
  /// Header, the lines of directions 0 to 360, and the line "all": count,
  /// mean, sample standard deviation (empty below two), min, median, max, and
  /// how many reached the cap.
  std::string Report() const;

 private:
  using THistogram = std::vector<std::uint64_t>;  // trials per sample index
  TPerDirection<THistogram> PerDirection;
};

}  // namespace talvenor
