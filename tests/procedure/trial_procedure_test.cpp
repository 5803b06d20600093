// The window's commands on the controls model: bounding of the inputs, and
// what a failing trial leaves behind.

#include "procedure/trial_procedure.h"

#include <gtest/gtest.h>

#include <optional>

#include "drawing/chart.h"
#include "drawing/drawing_errors.h"
#include "trial/decimal_separator.h"
#include "trial/error_text.h"
#include "procedure/reports.h"
#include "trial/trial_errors.h"

namespace talvenor {
namespace {

// Every test gets its own form with valid inputs, so a test sets just the texts it is about.
class TrialProcedure : public testing::Test {
 protected:
  TrialProcedure() {
    Form.Edit1_random = "1";
    Form.Edit_queries = "5";
    Form.Edit_radius = "10";
    FormCreate(Form);
  }

  // A completed trial first, so that a failing one has something to leave alone.
  void RunGoodTrial() {
    Cmd_startClick(Form);
    Listing = Form.Memo5;
    // A marker the next trial has to wipe: if the map is blanked, this pixel turns white again,
    // even when that trial fails before drawing.
    Form.Map.SetPixel(250, 250, clBlue);
  }

  // Runs a trial that must fail, returning the text the error display shows.
  std::string FailingTrialText() {
    try {
      Cmd_startClick(Form);
    } catch (const std::exception& Error) {
      // The display text is the exception's message with a full stop added, so the texts expected
      // below end in one while what() does not.
      return ErrorDisplayText(Error.what());
    }
    // Records the failure without leaving the test; the empty text returned then fails the
    // caller's comparison too.
    ADD_FAILURE() << "the trial did not fail";
    return {};
  }

  // Needs RunGoodTrial first: the single row and the listing compared here are the ones it left.
  void ExpectBlankedAndNoRow() {
    EXPECT_EQ(Form.Memo3.size(), 1U) << "no result row for a failing trial";
    EXPECT_EQ(Form.Memo5, Listing) << "the listing stays the previous trial's";
    EXPECT_EQ(Form.Map.Pixel(250, 250), clWhite) << "the map was blanked";
    EXPECT_EQ(Form.Chart->Pixel(5, 140), clWhite) << "the chart was blanked";
  }

  TFormControls Form;
  TMemoLines Listing;
};

TEST_F(TrialProcedure, NegativeRadiusBecomesZeroAndTheTextSaysSo) {
  Form.Edit_radius = "-2";
  auto State = RunTrial(Form);
  EXPECT_EQ(State->Radius, 0);
  EXPECT_EQ(Form.Edit_radius, "0");
}

TEST_F(TrialProcedure, ObjectCountIsBoundedAtFiveThousand) {
  Form.Edit_queries = "5001";
  auto State = RunTrial(Form);
  EXPECT_EQ(State->ObjectCount, 5000);
  EXPECT_EQ(Form.Edit_queries, "5000");
  EXPECT_EQ(State->StartSignature.size(), 5000U);
}

TEST_F(TrialProcedure, BadSeedFailsAfterBlanking) {
  RunGoodTrial();
  for (const char* Seed : {"abc", "   "}) {
    Form.Edit1_random = Seed;
    // The message quotes the input as typed, blanks included.
    EXPECT_EQ(FailingTrialText(), "'" + std::string(Seed) + "' is not a valid integer value.");
    ExpectBlankedAndNoRow();
    EXPECT_TRUE(Form.Memo1.empty());
  }
}

// The seed is read before the radius and the radius before anything is placed, so the state is
// still exactly 77, with no draw made. 1e400 is a well-formed number beyond the range of a double,
// hence its different message.
TEST_F(TrialProcedure, BadRadiusFailsWithTheRandomSourceSeeded) {
  RunGoodTrial();
  const std::vector<std::pair<const char*, const char*>> Cases = {
      {"", "'' is not a valid floating point value."},
      {"ten", "'ten' is not a valid floating point value."},
      {"1e400", "Floating point overflow."}};
  for (const auto& [Radius, Text] : Cases) {
    Form.Edit1_random = "77";
    Form.Edit_radius = Radius;
    EXPECT_EQ(FailingTrialText(), Text);
    EXPECT_EQ(Form.RandomState.State(), 77U);
    ExpectBlankedAndNoRow();
  }
}

// The radius is read and rewritten before the object count is. The later failure does not put the
// old text back.
TEST_F(TrialProcedure, BadObjectCountLeavesTheRewrittenRadius) {
  RunGoodTrial();
  Form.Edit_radius = "-2";
  Form.Edit_queries = "many";
  EXPECT_EQ(FailingTrialText(), "'many' is not a valid integer value.");
  EXPECT_EQ(Form.Edit_radius, "0");
  ExpectBlankedAndNoRow();
}

TEST_F(TrialProcedure, CommaLocaleReadsAndWritesCommas) {
  // The separator is kept outside the form, so a new fixture does not reset it. The last line
  // restores the point for the tests that follow.
  SetDecimalSeparator(',');
  Form.Edit_radius = "10,5";
  Form.Edit_queries = "0";
  Cmd_startClick(Form);
  EXPECT_EQ(Form.Memo3.back().substr(0, 7), "150,00\t");
  EXPECT_EQ(Form.Memo5[90], "90\t150,00");
  Form.Edit_radius = "10.5";
  EXPECT_EQ(FailingTrialText(), "'10.5' is not a valid floating point value.");
  SetDecimalSeparator('.');
}

// At 5 pixels to a unit, 2e18 becomes 1e19, beyond the 64-bit limit of about 9.22e18. With the
// five objects of the fixture the first circle fails; with none, the query's own circle is the
// first to be drawn. The pen stays red and 3 wide because the exception leaves it as set for that
// circle.
TEST_F(TrialProcedure, HugeRadiusFailsWhileDrawing) {
  Form.Edit_radius = "2e18";
  EXPECT_EQ(FailingTrialText(), "Invalid floating point operation.");
  EXPECT_EQ(Form.Memo1.size(), 0U) << "objects fail before the query is drawn";
  Form.Edit_queries = "0";
  EXPECT_EQ(FailingTrialText(), "Invalid floating point operation.");
  EXPECT_EQ(Form.Memo1.size(), 1U) << "the query's trace line comes before its circle";
  EXPECT_EQ(Form.Map.Pen.Color, clRed);
  EXPECT_EQ(Form.Map.Pen.Width, 3);
}

TEST_F(TrialProcedure, BatchRunsTheCountedTrials) {
  Form.Edit_queries = "0";
  Form.Edit_radius = "0";
  // Zero and negative counts are valid and run nothing; text that is no number throws out of
  // Button1Click instead.
  for (const auto& [Count, Rows] : std::vector<std::pair<const char*, std::size_t>>{{"0", 0}, {"-4", 0}, {"3", 3}}) {
    Form.Memo3.clear();
    Form.Edit_numtrials = Count;
    Button1Click(Form);
    EXPECT_EQ(Form.Memo3.size(), Rows) << Count;
  }
  EXPECT_EQ(BatchTrialCount("1001"), 1000);
  EXPECT_EQ(BatchTrialCount("1000"), 1000);
  Form.Edit_numtrials = "x";
  EXPECT_THROW(Button1Click(Form), EConvertError);
}

TEST_F(TrialProcedure, BatchOfMoreThanAThousandRunsAThousand) {
  Form.Edit_queries = "200";  // short rays keep a thousand trials quick
  Form.Edit_numtrials = "1001";
  int Reported = 0;
  Button1Click(Form, [&](int Done, int Total) {
    EXPECT_EQ(Total, 1000);
    Reported = Done;
    return true;
  });
  EXPECT_EQ(Reported, 1000);
  EXPECT_EQ(Form.Memo3.size(), 1000U);
  // Unlike the radius and the object count, the number of trials is bounded without rewriting its
  // text.
  EXPECT_EQ(Form.Edit_numtrials, "1001");
}

// The first trial turns "-1" into "0" and the second reads "0". Each trial seeds again from the
// same text, so the two rows are equal.
TEST_F(TrialProcedure, RewrittenTextsHoldForTheRestOfTheBatch) {
  Form.Edit_radius = "-1";
  Form.Edit_numtrials = "2";
  Button1Click(Form);
  EXPECT_EQ(Form.Edit_radius, "0");
  EXPECT_EQ(Form.Memo3.size(), 2U);
  EXPECT_EQ(Form.Memo3[0], Form.Memo3[1]) << "a seeded batch repeats its trial";
}

TEST_F(TrialProcedure, ProgressCanEndTheBatchEarly) {
  Form.Edit_numtrials = "5";
  // Done counts finished trials: 1 < 2 lets the batch go on, 2 < 2 ends it, and two rows remain.
  Button1Click(Form, [](int Done, int) { return Done < 2; });
  EXPECT_EQ(Form.Memo3.size(), 2U);
}

TEST_F(TrialProcedure, KeepsTheLastCompletedTrial) {
  Form.Edit1_random = "1";
  Form.Edit_queries = "5";
  const auto First = RunTrial(Form);
  // Compares pointers, not contents: the form holds the very state that RunTrial returned.
  EXPECT_EQ(Form.LastTrial, First);
  EXPECT_EQ(Form.LastTrial->QueryX, 47.983525171875954);
  Form.Edit_radius = "abc";
  EXPECT_THROW(Cmd_startClick(Form), EConvertError);
  EXPECT_EQ(Form.LastTrial, First);  // a failing trial keeps the one before
}

TEST_F(TrialProcedure, ClearEmptiesRowsAndMapOnly) {
  Cmd_startClick(Form);
  const auto Chart = Form.Chart->Bitmap();
  const TMemoLines ListingBefore = Form.Memo5;
  Button2Click(Form);
  EXPECT_TRUE(Form.Memo3.empty());
  EXPECT_EQ(Form.Memo5, ListingBefore);
  EXPECT_EQ(Form.Chart->Bitmap(), Chart);
  TFormControls Fresh;
  FormCreate(Fresh);
  // Compared with a newly created form, so the map must return to its starting picture, whatever
  // that contains.
  EXPECT_EQ(Form.Map.Bitmap(), Fresh.Map.Bitmap());
}

// A trial computed without pixels gives the drawn trial's row, or its error at
// the same step, over radii on both sides of the one where a circle's
// coordinate times 5 leaves the 64-bit range (2^63 / 5 = 1844674407370955161.6,
// between the doubles ...5008 and ...5264), with no object, one and many.
TEST(ComputedTrial, GivesTheDrawnTrialsRowsAndErrors) {
  // Texts between two doubles take the nearer one: ...5100 is 92 from ...5008 and 164 from
  // ...5264, so it falls below the threshold, while 1.8446744073709552e18 is 64 from ...5264 and
  // falls above it. The last two entries fail while being read, before any placement.
  const char* const Radii[] = {"0",    "-3",   "10",  "4.3e8", "1e15", "1844674407370955008", "1844674407370955100",
                               "1.8446744073709552e18", "1844674407370955264", "1e19", "1e300", "1e400", "ten"};
  for (const char* Objects : {"0", "1", "300"})
    for (const char* Radius : Radii) {
      const std::string Case = std::string(Radius) + " with " + Objects + " objects";
      TFormControls Form;
      Form.Edit1_random = "11";
      Form.Edit_radius = Radius;
      Form.Edit_queries = Objects;
      FormCreate(Form);
      std::optional<std::string> DrawnError;
      try {
        Cmd_startClick(Form);
      } catch (const std::exception& Error) {
        DrawnError = Error.what();
      }
      TTrialInputs Inputs{"11", Radius, Objects, TSweepKind::Fast, nullptr};
      TRandomSource Random;
      TTrialState State;
      // Starts at the value a failing trial must not end with, so a failure that leaves the stage
      // unset is caught below.
      TTrialStage Stage = TTrialStage::Swept;
      std::optional<std::string> ComputedError;
      try {
        ComputeTrial(Inputs, Random, State, Stage);
      } catch (const std::exception& Error) {
        ComputedError = Error.what();
      }
      EXPECT_EQ(ComputedError, DrawnError) << Case;
      EXPECT_EQ(Random.State(), Form.RandomState.State()) << Case << ": the same draws before the failing step";
      // ComputeTrial rewrites its inputs as the window does its edit fields: "-3" has to read "0"
      // in both.
      EXPECT_EQ(Inputs.RadiusText, Form.Edit_radius) << Case;
      if (DrawnError) {
        EXPECT_NE(Stage, TTrialStage::Swept) << Case;
        EXPECT_EQ(Stage == TTrialStage::Placed, *DrawnError == "Invalid floating point operation") << Case;
        // A drawing error comes after the objects and query are placed, a reading error when only
        // the seed has been taken. The stage has to tell these apart, since presenting the trial
        // depends on it.
        EXPECT_EQ(Stage, *DrawnError == "Invalid floating point operation" ? TTrialStage::Placed : TTrialStage::Seeded)
            << Case;
      } else {
        EXPECT_EQ(Stage, TTrialStage::Swept) << Case;
        EXPECT_EQ(ResultRow(State), Form.Memo3.back()) << Case;
        EXPECT_EQ(State.SafeDist, Form.LastTrial->SafeDist) << Case;
      }
      // The table straddles the threshold.
      if (std::string(Radius) == "1844674407370955008") {
        EXPECT_FALSE(DrawnError) << Case;
      }
      if (std::string(Radius) == "1844674407370955264") {
        EXPECT_TRUE(DrawnError) << Case;
      }
    }
}

// Computed trials presented in turn leave the controls as the same trials run
// in the window: a completed trial, then one failing while drawing the query.
TEST(ComputedTrial, PresentedTrialsLeaveTheWindowsControls) {
  // Both forms live through both trials, so the failing one has to blank or keep what the
  // completed one left, exactly as in the window.
  TFormControls Window, Presented;
  FormCreate(Window);
  FormCreate(Presented);
  for (const auto& [Radius, Objects] : {std::pair{"7", "40"}, std::pair{"2e18", "0"}}) {
    Window.Edit1_random = "5";
    Window.Edit_radius = Radius;
    Window.Edit_queries = Objects;
    try {
      Cmd_startClick(Window);
    } catch (const EInvalidOp&) {
    }
    TTrialInputs Inputs{"5", Radius, Objects, TSweepKind::Fast, nullptr};
    TRandomSource Random;
    TTrialState State;
    TTrialStage Stage;
    try {
      ComputeTrial(Inputs, Random, State, Stage);
    } catch (const EInvalidOp&) {
    }
    // Also called after a failure: Stage says how far the trial got, and so how much of State may
    // be shown.
    PresentTrial(Presented, State, Stage);
  }
  EXPECT_EQ(Presented.Map.Bitmap(), Window.Map.Bitmap());
  EXPECT_EQ(Presented.Map.Pen.Width, 3);
  EXPECT_EQ(Presented.Chart->Bitmap(), Window.Chart->Bitmap());
  EXPECT_EQ(Presented.Memo5, Window.Memo5);
  EXPECT_EQ(Presented.Memo1, Window.Memo1);
  EXPECT_EQ(Presented.Memo3, Window.Memo3);
  // The failing second trial does not replace LastTrial, so both sides still hold the trial of
  // radius 7.
  EXPECT_EQ(Presented.LastTrial->SafeDist, Window.LastTrial->SafeDist);
}

}  // namespace
}  // namespace talvenor
