#pragma once
// A headless model of the window's controls: what the trial procedure reads
// and writes. The Qt window mirrors it into its widgets; the CLI and the tests
// use it as it is.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/canvas.h"
#include "drawing/chart.h"
#include "drawing/map.h"
#include "trial/object_placer.h"
#include "trial/random_source.h"
#include "trial/sweep.h"
#include "trial/trial_state.h"

namespace talvenor {

/// A memo's lines; its text is each line followed by CR LF.
using TMemoLines = std::vector<std::string>;

struct TFormControls {
  std::string Edit1_random;            ///< random seed; empty seeds from the clock
  std::string Edit_radius = "10";      ///< query radius
  std::string Edit_queries = "10";     ///< number of objects
  std::string Edit_numtrials = "1";    ///< number of trials
  std::string Edit_knn = "3";          ///< K of "k Nearest", read into NearestCount when it is checked

  TMemoLines Memo1;                    ///< hidden: query trace lines
  TMemoLines Memo3;                    ///< result rows, kept until "Clear"
  TMemoLines Memo4;                    ///< hidden: only emptied
  TMemoLines Memo5;                    ///< profile listing of the last trial
  std::vector<std::string> ListBox1;   ///< hidden: only emptied

  TCanvas Map{MapSize, MapSize};       ///< Image1's bitmap, white until drawn on
  std::optional<TCanvas> Chart;        ///< Image2's bitmap, created by the first trial

  TRandomSource RandomState;           ///< the process's random source
  /// The last trial that completed; a failing trial leaves the one before.
  std::shared_ptr<const TTrialState> LastTrial;
  TSweepKind SweepKind = TSweepKind::Fast;
  /// Where the objects come from; none places them uniformly, as the window does.
  std::shared_ptr<const TObjectPlacer> ObjectPlacer;
  /// How the map is drawn: composed (the same pixels, faster) or call by call.
  TMapDrawing MapDrawing = TMapDrawing::Composed;
  /// 0: the range query, as the window's trials run it; K > 0: the K nearest objects.
  int NearestCount = 0;

  /// The chart bitmap, created white on first use.
  TCanvas& ChartCanvas() {
    if (!Chart) Chart.emplace(ChartWidth, ChartHeight);
    return *Chart;
  }
};

}  // namespace talvenor
