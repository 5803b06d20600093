#pragma once
// The window's commands as procedures on the controls model. Errors propagate
// as exceptions and end the command at the failing step; what was done before
// stays done.

#include <functional>
#include <memory>

#include "trial/form_controls.h"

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

}  // namespace talvenor
