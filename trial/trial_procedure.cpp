#include "trial/trial_procedure.h"

#include <memory>

#include "drawing/chart.h"
#include "drawing/map.h"
#include "trial/answer.h"
#include "trial/number_text.h"
#include "trial/reports.h"
#include "trial/travel_samples.h"
#include "trial/trial_setup.h"

namespace talvenor {
namespace {

class TMapTrail final : public TTrailSink {
 public:
  explicit TMapTrail(TCanvas& Map) : Map(Map) {}
  void TrailPixel(double ProbeX, double ProbeY) override { DrawTrailPixel(Map, ProbeX, ProbeY); }

  // A ray's pixels move monotonically across the map, so once it has left the
  // map it never returns: the rest of its probes need no computing.
  void TrailRay(long double Cos, long double Sin, double QueryX, double QueryY, int Count) override {
    const auto& Samples = TravelSamples();
    bool Entered = false;
    for (int K = 0; K < Count; ++K) {
      const bool OnMap = DrawTrailPixel(Map, ProbeCoordinate(Cos, Samples[K], QueryX), ProbeCoordinate(Sin, Samples[K], QueryY));
      if (OnMap) {
        Entered = true;
      } else if (Entered) {
        return;
      }
    }
  }

 private:
  TCanvas& Map;
};

void DrawObjects(TFormControls& Form, const TTrialState& State) {
  for (int I = 0; I < State.UsedObjects(); ++I) DrawObjectMark(Form.Map, State.Objects[I].X, State.Objects[I].Y, State.Radius);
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

  DrawObjects(Form, *State);
  DrawQuery(Form, *State);

  ComputeStartSignature(*State);
  TMapTrail Trail(Form.Map);
  Sweep(Form.SweepKind, *State, Trail);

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
