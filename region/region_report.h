#pragma once
// The safe region in study files: one line of figures per trial, and a
// picture of one trial as an SVG in data coordinates.

#include <string>

#include "region/knn_cell.h"
#include "region/safe_region.h"
#include "trial/study_file.h"

namespace talvenor {

/// --region: trial, area, perimeter, holes, guards, clearance, star_area and
/// guard_objects (ascending, separated by commas), split by tabs, the numbers
/// in full precision with '.' whatever the locale.
class TRegionOutput final : public TStudyFile {
 public:
  std::string Header() const override;
  std::string TrialLines(TTrialContext& Trial) const override;
};

/// The exact safe region of the trial's range query, computed once for all its files.
const TSafeRegion& TrialSafeRegion(TTrialContext& Trial);

/// The order-K cell of the trial's kNN query, computed once for all its files.
const TNearestCell& TrialNearestCell(TTrialContext& Trial);

/// The line of --region for a finished trial, with its line feed.
std::string RegionLine(std::int64_t Trial, const TTrialState& State, const TSafeRegion& Region);

/// The line of --region for a finished kNN trial: the cell's figures in the same columns, holes 0.
std::string NearestCellLine(std::int64_t Trial, const TTrialState& State, const TNearestCell& Cell);

/// A picture of a finished trial: the data space's frame, the objects and
/// their circles, the query point and its circle, the region filled (holes
/// left open) and outlined, the guards marked, the sampled rays, a legend.
/// Coordinates are data units with y upwards; numbers always use '.'.
std::string RegionSvg(const TTrialState& State, const TSafeRegion& Region);

/// The same picture of a finished kNN trial, with its cell as the region.
std::string NearestCellSvg(const TTrialState& State, const TNearestCell& Cell);

/// The picture of a finished trial's exact safe region, whichever its query.
std::string TrialRegionSvg(const TTrialState& State);

}  // namespace talvenor
