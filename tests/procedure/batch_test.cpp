// The window's batch, its trials computed without pixels and the last of them
// presented, against the same trials drawn back to back as the window's
// procedure reads: the same controls, texts, random source and error, from
// any state the window was left in and for batches that end in every way.

#include <gtest/gtest.h>

#include <bitset>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/chart.h"
#include "procedure/trial_procedure.h"
#include "tests/procedure/same_controls.h"
#include "trial/error_text.h"

namespace talvenor {
namespace {

struct TInputs {
  std::string Seed, Objects, Radius;
};

// A text the batch's progress sets once After trials are done.
struct TChange {
  int After;
  std::string TFormControls::*Text;
  std::string Value;
};

struct TBatchCase {
  std::string Name;
  std::vector<TInputs> Before;  ///< trials run one by one first, failing or not
  TInputs Batch;
  std::string Count;
  std::vector<TChange> Changes = {};
  int StopAfter = 0;  ///< the progress ends the batch after that many trials; 0 never
  int NearestCount = 0;
  TMapDrawing Drawing = TMapDrawing::Composed;
};

void PrintTo(const TBatchCase& Case, std::ostream* Out) { *Out << Case.Name; }

// "Run Trials" as the window's procedure reads: every trial drawn in turn.
void DrawnBatch(TFormControls& Form, const TBatchProgress& Progress) {
  const int Count = BatchTrialCount(Form.Edit_numtrials);
  for (int Done = 1; Done <= Count; ++Done) {
    Cmd_startClick(Form);
    if (!Progress(Done, Count)) return;
  }
}

void Enter(TFormControls& Form, const TInputs& Inputs) {
  Form.Edit1_random = Inputs.Seed;
  Form.Edit_queries = Inputs.Objects;
  Form.Edit_radius = Inputs.Radius;
}

// Runs the case's batch with Batch on a fresh window; the text of its error, or "".
template <typename TBatch>
std::string RunCase(const TBatchCase& Case, TFormControls& Form, TBatch&& Batch) {
  Form.MapDrawing = Case.Drawing;
  FormCreate(Form);
  for (const TInputs& Inputs : Case.Before) {
    Enter(Form, Inputs);
    try {
      Cmd_startClick(Form);
    } catch (const std::exception&) {
    }
  }
  Enter(Form, Case.Batch);
  Form.Edit_numtrials = Case.Count;
  Form.NearestCount = Case.NearestCount;
  const TBatchProgress Progress = [&](int Done, int) {
    for (const TChange& Change : Case.Changes)
      if (Change.After == Done) Form.*Change.Text = Change.Value;
    return Case.StopAfter == 0 || Done < Case.StopAfter;
  };
  try {
    Batch(Form, Progress);
  } catch (const std::exception& Error) {
    return ErrorDisplayText(Error.what());
  }
  return "";
}

class WindowBatch : public testing::TestWithParam<TBatchCase> {};

TEST_P(WindowBatch, LeavesTheControlsAsItsTrialsDrawnInTurn) {
  const TBatchCase& Case = GetParam();
  TFormControls Computed, Drawn;
  const std::string ComputedError = RunCase(Case, Computed, [](TFormControls& Form, const TBatchProgress& Progress) {
    Button1Click(Form, Progress);
  });
  const std::string DrawnError = RunCase(Case, Drawn, DrawnBatch);
  EXPECT_EQ(ComputedError, DrawnError);
  ExpectSameControls(Computed, Drawn);
}

const auto Seed = &TFormControls::Edit1_random;
const auto Radius = &TFormControls::Edit_radius;
const auto Objects = &TFormControls::Edit_queries;
// A trial without objects whose query circle fails: the red 3-pixel pen is left
// for the next trial's frame, and its first drawing of the objects is made.
const TInputs QueryCircleFails = {"9", "0", "2e18"};

const TBatchCase Cases[] = {
    {"three trials", {}, {"13", "200", "5"}, "3"},
    {"two trials after a failed one", {QueryCircleFails}, {"2", "30", "8"}, "2"},
    {"one trial after a failed one", {QueryCircleFails}, {"2", "30", "8"}, "1"},
    {"eight seeds, bars of every trial on the chart's base",
     {},
     {"1", "200", "10"},
     "8",
     {{1, Seed, "2"}, {2, Seed, "3"}, {3, Seed, "4"}, {4, Seed, "5"}, {5, Seed, "6"}, {6, Seed, "7"}, {7, Seed, "8"}}},
    {"a seed failing after two trials", {}, {"5", "40", "6"}, "4", {{2, Seed, "abc"}}},
    {"a radius failing while drawing after two", {}, {"5", "40", "6"}, "4", {{2, Radius, "2e18"}}},
    {"an object count failing after one", {}, {"5", "40", "-3"}, "3", {{1, Objects, "x"}}},
    {"a radius failing at once", {{"3", "10", "4"}}, {"5", "40", ""}, "3"},
    {"texts rewritten by the first trial", {}, {"6", "5001", "-1"}, "2"},
    {"stopped by its progress", {}, {"7", "60", "7"}, "5", {}, 2},
    {"no trials", {{"3", "10", "4"}}, {"5", "40", "6"}, "-4"},
    {"k nearest", {}, {"8", "20", "6"}, "2", {}, 0, 3},
    {"drawn shape by shape", {QueryCircleFails}, {"2", "30", "8"}, "3", {}, 0, 0, TMapDrawing::Literal},
};

INSTANTIATE_TEST_SUITE_P(Table, WindowBatch, testing::ValuesIn(Cases), [](const auto& Info) {
  std::string Name;
  for (char C : Info.param.Name) Name += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
  return Name;
});

// The eight seeds above check the chart's base row only if a bar of one of
// the first six trials stands where neither of the last two has one.
TEST(WindowBatchChart, TheEarlierOfEightTrialsLeaveFeetOfTheirOwn) {
  std::bitset<DirectionSlots> Earlier, LastTwo;
  for (int Seed = 1; Seed <= 8; ++Seed) {
    TTrialInputs Inputs{std::to_string(Seed), "10", "200"};
    TRandomSource Random;
    TTrialState State;
    TTrialStage Stage;
    ComputeTrial(Inputs, Random, State, Stage);
    for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
      if (ChartBarHasFoot(State.SafeDist[Direction])) (Seed <= 6 ? Earlier : LastTwo).set(Direction);
  }
  EXPECT_TRUE((Earlier & ~LastTwo).any());
}

}  // namespace
}  // namespace talvenor
