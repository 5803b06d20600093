#include "trial/trial_procedure.h"

#include <memory>

#include "drawing/chart.h"
#include "drawing/map.h"
#include "trial/map_trail.h"
#include "trial/number_text.h"
#include "trial/reports.h"
#include "trial/travel_samples.h"
#include "trial/trial_setup.h"

namespace talvenor {
namespace {

void DrawObjects(TFormControls& Form, const TTrialState& State) {
  if (Form.MapDrawing == TMapDrawing::Literal) {
    for (int I = 0; I < State.UsedObjects(); ++I) DrawObjectMark(Form.Map, State.Objects[I].X, State.Objects[I].Y, State.Radius);
    return;
  }
  DrawObjectMarks(Form.Map, State.Objects.data(), State.UsedObjects(), State.Radius);
}

// The objects' first drawing is painted over, pixel for pixel and all black,
// by their second, when both use the black 1-pixel pen that DrawQuery leaves.
// Nothing between them can fail once the boxes of the marks around the objects
// and the query point, all in the data space, are surely in range (the sweep,
// the chart and the texts raise nothing): the first drawing then need not be
// painted. The pen differs only after a trial that failed at the query's
// circle, and the first drawing is then painted.
void DrawObjectsUnlessRepainted(TFormControls& Form, const TTrialState& State) {
  const bool Repainted = Form.MapDrawing == TMapDrawing::Composed && Form.Map.Pen.Color == clBlack &&
                         Form.Map.Pen.Width <= 1 && State.Radius < MarkRadiusSurelyInRange;
  if (!Repainted) DrawObjects(Form, State);
}

void DrawQuery(TFormControls& Form, const TTrialState& State) {
  Form.Memo1.push_back(QueryTraceLine(State));
  DrawQueryMark(Form.Map, State.QueryX, State.QueryY, State.Radius);
}

void WriteProfileAndChart(TFormControls& Form, const TTrialState& State) {
  Form.Memo5.clear();
  TCanvas& Chart = Form.ChartCanvas();
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    DrawChartBar(Chart, Direction, State.SafeDist[Direction]);
    Form.Memo5.push_back(ProfileListingLine(Direction, State.SafeDist[Direction]));
  }
}

}  // namespace

void FormCreate(TFormControls& Form) { BlankMap(Form.Map); }

void Cmd_startClick(TFormControls& Form) { RunTrial(Form); }

std::shared_ptr<const TTrialState> RunTrial(TFormControls& Form) {
  Form.Memo1.clear();
  Form.Memo4.clear();
  Form.ListBox1.clear();
  BlankMap(Form.Map);
  BlankChart(Form.ChartCanvas());

  auto State = std::make_unique<TTrialState>();
  Form.RandomState.SeedFromText(Form.Edit1_random);
  ReadRadius(*State, Form.Edit_radius);
  ReadObjectCount(*State, Form.Edit_queries);
  PlaceObjectsAndQuery(*State, Form.RandomState, Form.ObjectPlacer.get());

  DrawObjectsUnlessRepainted(Form, *State);
  DrawQuery(Form, *State);

  ComputeStartSignature(*State);
  {
    TMapTrail Trail(Form.Map, Form.MapDrawing);
    Sweep(Form.SweepKind, *State, Trail);
  }

  WriteProfileAndChart(Form, *State);
  Form.Memo3.push_back(ResultRow(*State));

  DrawObjects(Form, *State);
  DrawQuery(Form, *State);
  Form.LastTrial = std::move(State);
  return Form.LastTrial;
}

int BatchTrialCount(const std::string& TrialCountText) {
  const int Count = StrToInt(TrialCountText);
  return Count > MaxTrials ? MaxTrials : Count;
}

void Button1Click(TFormControls& Form, const TBatchProgress& Progress) {
  const int Count = BatchTrialCount(Form.Edit_numtrials);
  for (int Done = 1; Done <= Count; ++Done) {
    Cmd_startClick(Form);
    if (Progress && !Progress(Done, Count)) return;
  }
}

void Button2Click(TFormControls& Form) {
  Form.Memo3.clear();
  BlankMap(Form.Map);
  FormCreate(Form);
}

}  // namespace talvenor
