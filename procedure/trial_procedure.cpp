#include "procedure/trial_procedure.h"

#include <algorithm>
#include <bitset>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "drawing/chart.h"
#include "drawing/map.h"
#include "procedure/map_trail.h"
#include "trial/number_text.h"
#include "procedure/reports.h"
#include "trial/travel_samples.h"
#include "trial/trial_setup.h"

namespace talvenor {
namespace {

// What a trial shows at its steps.
class TTrialView {
 public:
  virtual ~TTrialView() = default;
  /// Empties the hidden controls, blanks the map and the chart.
  virtual void Started() = 0;
  /// Draws the placed objects and the query.
  virtual void Placed(const TTrialState& State) = 0;
  /// Sweeps the directions, drawing the trail.
  virtual void Sweep(TSweepKind Kind, TTrialState& State) = 0;
  /// Listing and chart, the row, and the objects and query once more.
  virtual void Swept(const TTrialState& State) = 0;
};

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

void DrawChartBars(TFormControls& Form, const TTrialState& State) {
  TCanvas& Chart = Form.ChartCanvas();
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) DrawChartBar(Chart, Direction, State.SafeDist[Direction]);
}

void WriteProfileAndChart(TFormControls& Form, const TTrialState& State) {
  Form.Memo5.clear();
  DrawChartBars(Form, State);
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
    Form.Memo5.push_back(ProfileListingLine(Direction, State.SafeDist[Direction]));
}

// The window: every step drawn and written on its controls.
class TFormView final : public TTrialView {
 public:
  explicit TFormView(TFormControls& Form) : Form(Form) {}
  void Started() override {
    Form.Memo1.clear();
    Form.Memo4.clear();
    Form.ListBox1.clear();
    BlankMap(Form.Map);
    BlankChart(Form.ChartCanvas());
  }
  void Placed(const TTrialState& State) override {
    DrawObjectsUnlessRepainted(Form, State);
    DrawQuery(Form, State);
  }
  void Sweep(TSweepKind Kind, TTrialState& State) override {
    TMapTrail Trail(Form.Map, Form.MapDrawing);  // its pixels are set when it goes, before the redraw
    talvenor::Sweep(Kind, State, Trail);
  }
  void Swept(const TTrialState& State) override {
    WriteProfileAndChart(Form, State);
    Form.Memo3.push_back(ResultRow(State));
    DrawObjects(Form, State);
    DrawQuery(Form, State);
  }

 private:
  TFormControls& Form;
};

// The least and the greatest x and y of Count > 0 objects, as std::min and
// std::max taken in index order give them. Not inlined: inside the trial's
// steps the compiler kept two of the four in memory, at several times the cost.
[[gnu::noinline]] std::pair<TDataPoint, TDataPoint> ObjectExtremes(const TDataPoint* Objects, int Count) {
#if defined(__SSE2__)
  // x and y side by side: the processor's min of (a, b) is a < b ? a : b and
  // its max a > b ? a : b, lane by lane, as the selections of the loop below.
  __m128d Least = _mm_loadu_pd(&Objects[0].X), Greatest = Least;
  for (int I = 1; I < Count; ++I) {
    const __m128d Point = _mm_loadu_pd(&Objects[I].X);
    Least = _mm_min_pd(Point, Least);
    Greatest = _mm_max_pd(Point, Greatest);
  }
  TDataPoint Low, High;
  _mm_storeu_pd(&Low.X, Least);
  _mm_storeu_pd(&High.X, Greatest);
  return {Low, High};
#else
  double LeastX = Objects[0].X, GreatestX = LeastX, LeastY = Objects[0].Y, GreatestY = LeastY;
  for (int I = 1; I < Count; ++I) {
    const double X = Objects[I].X, Y = Objects[I].Y;
    LeastX = X < LeastX ? X : LeastX;
    GreatestX = GreatestX < X ? X : GreatestX;
    LeastY = Y < LeastY ? Y : LeastY;
    GreatestY = GreatestY < Y ? Y : GreatestY;
  }
  return {{LeastX, LeastY}, {GreatestX, GreatestY}};
#endif
}

// No pixels: of the drawing, only the conversions of the radius circles' and
// the query marker's boxes to pixels, which raise "Invalid floating point
// operation" beyond the 64-bit range, before the query's. An object's disc lies
// within half a unit of a point of the data space, far inside that range, so
// it cannot fail. Every circle has the same radius and each box coordinate
// (x - r, x + r, y - r, y + r, times 5, truncated) grows with the object's x or
// y, while the failing values are those beyond a bound on either side: if any
// object's circle fails, so does the circle of an object with the least or the
// greatest x or y. Each conversion takes one coordinate, so the boxes around
// (least x, least y) and (greatest x, greatest y) make exactly the extreme
// conversions those objects' boxes make: converting them decides whether
// drawing fails, from a scan of values alone. Objects placed uniformly lie in
// the data space, where circles of radii below MarkRadiusSurelyInRange cannot
// fail: then not even the scan is needed.
class THeadlessView final : public TTrialView {
 public:
  THeadlessView(TSweepWorkspace* Workspace, bool ObjectsInDataSpace)
      : Workspace(Workspace), ObjectsInDataSpace(ObjectsInDataSpace) {}
  void Started() override {}
  void Placed(const TTrialState& State) override {
    const bool CirclesSurelyInRange = ObjectsInDataSpace && State.Radius < MarkRadiusSurelyInRange;
    if (State.UsedObjects() > 0 && !CirclesSurelyInRange) {
      const auto [Least, Greatest] = ObjectExtremes(State.Objects.data(), State.UsedObjects());
      CircleBox(Least.X, Least.Y, State.Radius);
      CircleBox(Greatest.X, Greatest.Y, State.Radius);
    }
    QueryMarkBox(State.QueryX, State.QueryY);
    CircleBox(State.QueryX, State.QueryY, State.Radius);
  }
  void Sweep(TSweepKind Kind, TTrialState& State) override {
    TNoTrail NoTrail;
    talvenor::Sweep(Kind, State, NoTrail, Workspace);
  }
  void Swept(const TTrialState&) override {}

 private:
  TSweepWorkspace* Workspace;
  bool ObjectsInDataSpace;  ///< placed uniformly, in [0, 100)^2, by no placer
};

// Seeds the random source (then Stage is Seeded), reads and bounds the inputs,
// places objects and query.
using TSetUp = std::function<void(TTrialState&, TTrialStage&)>;

// The steps of one trial, in the window's order.
void TrialSteps(TTrialView& View, TTrialState& State, TTrialStage& Stage, TSweepKind Kind, const TSetUp& SetUp) {
  Stage = TTrialStage::Started;
  View.Started();
  SetUp(State, Stage);
  Stage = TTrialStage::Placed;
  View.Placed(State);
  ComputeStartSignature(State);
  View.Sweep(Kind, State);
  View.Swept(State);
  Stage = TTrialStage::Swept;
}

void SetUpFromTexts(TTrialState& State, TTrialStage& Stage, TRandomSource& Random, const TObjectPlacer* Placer,
                    const std::string& SeedText, std::string& RadiusText, std::string& ObjectsText, int NearestCount) {
  Random.SeedFromText(SeedText);
  Stage = TTrialStage::Seeded;
  State.NearestCount = NearestCount;
  // The kNN query has no radius: its objects get no circles on the map.
  if (NearestCount > 0)
    State.Radius = 0;
  else
    ReadRadius(State, RadiusText);
  ReadObjectCount(State, ObjectsText);
  PlaceObjectsAndQuery(State, Random, Placer);
}

// Ends a presented trial where the computed one failed before placing anything.
struct TStoppedBeforePlacing {};

// The window's batch, its trials computed without pixels. What the window
// shows once a batch has run depends on its trials only so: every completed
// trial's row; the last trial's map, chart, listing and trace lines, drawn in
// the pen and brush the trial before it left (its blank frame is drawn in the
// pen it finds); and row 150 of the chart, which blanking never reaches, black
// wherever any trial's bar stood on it. So the batch keeps its last two trials
// and presents them, as the window would have drawn them; every earlier trial
// leaves its row and the feet of its bars as it drops out of the two.
class TComputedBatch {
 public:
  explicit TComputedBatch(TFormControls& Form) : Form(Form) {}

  /// The next trial, from the controls' texts and random source as the
  /// window's trial reads them, rewriting the texts it bounds. A failing trial
  /// is kept as far as it got, and its error passed on.
  void RunTrial() {
    std::unique_ptr<TTrialState> State = Spare ? std::move(Spare) : std::make_unique<TTrialState>();
    State->Reset();
    TTrialInputs Inputs{Form.Edit1_random, Form.Edit_radius, Form.Edit_queries, Form.SweepKind, Form.ObjectPlacer,
                        Form.NearestCount};
    TTrialStage Stage = TTrialStage::Started;
    try {
      ComputeTrial(Inputs, Form.RandomState, *State, Stage, &Workspace);
    } catch (...) {
      TakeRewrittenTexts(Inputs);
      Keep(std::move(State), Stage);
      throw;
    }
    TakeRewrittenTexts(Inputs);
    Keep(std::move(State), Stage);
  }

  /// The controls as the window's batch of these trials leaves them.
  void Present() {
    if (!Last) return;
    if (Feet.any()) {
      TCanvas& Chart = Form.ChartCanvas();
      for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
        if (Feet[Direction]) DrawChartBarFoot(Chart, Direction);
    }
    if (Previous) PresentTrial(Form, *Previous, TTrialStage::Swept, Form.SweepKind);
    PresentTrial(Form, *Last, LastStage, Form.SweepKind);
  }

 private:
  void TakeRewrittenTexts(const TTrialInputs& Inputs) {
    Form.Edit_radius = Inputs.RadiusText;
    Form.Edit_queries = Inputs.ObjectsText;
  }

  // Only the last trial can have failed: a failure ends the batch.
  void Keep(std::unique_ptr<TTrialState> State, TTrialStage Stage) {
    if (Previous) {
      Form.Memo3.push_back(ResultRow(*Previous));
      for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
        if (ChartBarHasFoot(Previous->SafeDist[Direction])) Feet.set(Direction);
    }
    Spare = std::move(Previous);
    Previous = std::move(Last);
    Last = std::move(State);
    LastStage = Stage;
  }

  TFormControls& Form;
  std::unique_ptr<TTrialState> Previous, Last;
  std::unique_ptr<TTrialState> Spare;  ///< the storage of a trial gone from the two, for the next
  TTrialStage LastStage = TTrialStage::Started;
  std::bitset<DirectionSlots> Feet;    ///< directions whose bar stood on row 150 in a trial gone from the two
  TSweepWorkspace Workspace;           ///< the sweep's buffers, kept hot from trial to trial of the batch
};

}  // namespace

void FormCreate(TFormControls& Form) { BlankMap(Form.Map); }

void Cmd_startClick(TFormControls& Form) { RunTrial(Form); }

std::shared_ptr<const TTrialState> RunTrial(TFormControls& Form) {
  auto State = std::make_unique<TTrialState>();
  TFormView View(Form);
  TTrialStage Stage;
  TrialSteps(View, *State, Stage, Form.SweepKind, [&](TTrialState& S, TTrialStage& Reached) {
    SetUpFromTexts(S, Reached, Form.RandomState, Form.ObjectPlacer.get(), Form.Edit1_random, Form.Edit_radius,
                   Form.Edit_queries, Form.NearestCount);
  });
  Form.LastTrial = std::move(State);
  return Form.LastTrial;
}

void ComputeTrial(TTrialInputs& Inputs, TRandomSource& Random, TTrialState& State, TTrialStage& Stage,
                  TSweepWorkspace* Workspace) {
  THeadlessView View(Workspace, Inputs.ObjectPlacer == nullptr);
  TrialSteps(View, State, Stage, Inputs.SweepKind, [&](TTrialState& S, TTrialStage& Reached) {
    SetUpFromTexts(S, Reached, Random, Inputs.ObjectPlacer.get(), Inputs.SeedText, Inputs.RadiusText,
                   Inputs.ObjectsText, Inputs.NearestCount);
  });
}

void PresentTrial(TFormControls& Form, const TTrialState& Computed, TTrialStage Stage, TSweepKind Kind) {
  // The trial runs again on the controls from the kept inputs and placement;
  // its sweep, done again for the trail, gives the kept distances.
  auto State = std::make_unique<TTrialState>();
  TFormView View(Form);
  TTrialStage Reached;
  try {
    TrialSteps(View, *State, Reached, Kind, [&](TTrialState& S, TTrialStage&) {
      if (Stage == TTrialStage::Started || Stage == TTrialStage::Seeded) throw TStoppedBeforePlacing();
      S.Radius = Computed.Radius;
      S.NearestCount = Computed.NearestCount;
      S.ObjectCount = Computed.ObjectCount;
      S.Objects = Computed.Objects;
      S.QueryX = Computed.QueryX;
      S.QueryY = Computed.QueryY;
    });
  } catch (const TStoppedBeforePlacing&) {
    return;
  } catch (const std::exception&) {
    if (Stage == TTrialStage::Swept) throw;  // a completed trial cannot fail when presented
    return;
  }
  Form.LastTrial = std::move(State);
}

void DrawTrialChart(TFormControls& Form, const TTrialState& State) {
  BlankChart(Form.ChartCanvas());
  DrawChartBars(Form, State);
}

int BatchTrialCount(const std::string& TrialCountText) {
  const int Count = StrToInt(TrialCountText);
  return Count > MaxTrials ? MaxTrials : Count;
}

void Button1Click(TFormControls& Form, const TBatchProgress& Progress) {
  const int Count = BatchTrialCount(Form.Edit_numtrials);
  TComputedBatch Batch(Form);
  try {
    for (int Done = 1; Done <= Count; ++Done) {
      Batch.RunTrial();
      if (Progress && !Progress(Done, Count)) break;
    }
  } catch (...) {
    Batch.Present();
    throw;
  }
  Batch.Present();
}

void Button2Click(TFormControls& Form) {
  Form.Memo3.clear();
  BlankMap(Form.Map);
  FormCreate(Form);
}

}  // namespace talvenor
