#pragma once
// The window's commands as procedures on the controls model. Errors propagate
// as exceptions and end the command at the failing step; what was done before
// stays done.
//
// A trial is computed and presented apart: the steps and their order are one
// procedure; the window presents each step on its controls as it runs, while a
// study computes trials without pixels and presents only the last one, from
// its kept state.

#include <functional>
#include <memory>
#include <string>

#include "procedure/form_controls.h"

namespace talvenor {

/// After each completed trial of a batch: trials done and the batch's count.
/// Returning false ends the batch there, as an error would but with none shown.
using TBatchProgress = std::function<bool(int Done, int Total)>;

/// Window creation: blanks the map.
void FormCreate(TFormControls& Form);

/// "Start": one whole trial, from emptying the hidden controls to the final
/// redraw over the trail.
void Cmd_startClick(TFormControls& Form);

/// The same trial, handing back its finished state (also kept as Form.LastTrial).
std::shared_ptr<const TTrialState> RunTrial(TFormControls& Form);

/// "Run Trials": reads the trial count (at most MaxTrials) and runs that many trials.
void Button1Click(TFormControls& Form, const TBatchProgress& Progress = {});

/// "Clear": empties the result rows and blanks the map.
void Button2Click(TFormControls& Form);

/// The trial count a batch runs for a count text: bounded above at MaxTrials.
int BatchTrialCount(const std::string& TrialCountText);

/// The edit-box texts a trial reads, for a trial computed without the window.
struct TTrialInputs {
  std::string SeedText;
  std::string RadiusText = "10";
  std::string ObjectsText = "10";
  TSweepKind SweepKind = TSweepKind::Fast;
  std::shared_ptr<const TObjectPlacer> ObjectPlacer;  ///< none places the objects uniformly
  int NearestCount = 0;  ///< 0: the range query; K > 0: the K nearest objects
};

/// How far a trial got before it ended.
enum class TTrialStage {
  Started,  ///< failed while seeding the random source
  Seeded,   ///< random source seeded; failed while reading the inputs
  Placed,   ///< objects and query placed; a failure now came from drawing them
  Swept,    ///< complete
};

/// A trial computed without pixels: the window trial's steps in their order,
/// its drawing reduced to the coordinate conversions that can fail, so it
/// raises the same errors at the same steps ("Invalid floating point
/// operation" before the sweep). State holds the trial as far as it got and
/// Stage says how far; Random is left as the window's random source would be.
/// Texts the trial rewrites (a negative radius, too many objects) are
/// rewritten in Inputs, as in the edit boxes. A worker that runs many trials
/// passes its own Workspace, whose buffers the sweep then uses again.
void ComputeTrial(TTrialInputs& Inputs, TRandomSource& Random, TTrialState& State, TTrialStage& Stage,
                  TSweepWorkspace* Workspace = nullptr);

/// Presents a trial computed without pixels on the controls as the window's
/// trial would have left them, had it run there: map, chart, listing, trace
/// lines and its row appended to Memo3; it becomes Form.LastTrial. A trial
/// that ended before Swept is presented up to its failing step, which leaves
/// the controls as the failing window trial does (its error is not raised).
void PresentTrial(TFormControls& Form, const TTrialState& State, TTrialStage Stage, TSweepKind Kind = TSweepKind::Fast);

/// The chart step of a finished trial alone: the chart blanked and its bars
/// drawn, as the trial leaves it. Over a batch's trials, in order, it leaves the
/// chart's baseline row as the batch does.
void DrawTrialChart(TFormControls& Form, const TTrialState& State);

}  // namespace talvenor
