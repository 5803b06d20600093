// Whole trials drawn as composed against the same trials drawn literally, call
// by call: the same map, chart, pen, brush, texts and errors after every trial,
// including those that fail while drawing and the trials after them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "trial/error_text.h"
#include "procedure/trial_procedure.h"
#include "tests/procedure/same_controls.h"

namespace talvenor {
namespace {

struct TInputs {
  const char* Seed;
  const char* Objects;
  const char* Radius;
};

void PrintTo(const TInputs& Inputs, std::ostream* Out) {
  *Out << "seed " << Inputs.Seed << ", " << Inputs.Objects << " objects, radius " << Inputs.Radius;
}

// Runs one trial, returning the text of its error or "" when it completed.
std::string TrialError(TFormControls& Form, const TInputs& Inputs) {
  Form.Edit1_random = Inputs.Seed;
  Form.Edit_queries = Inputs.Objects;
  Form.Edit_radius = Inputs.Radius;
  try {
    Cmd_startClick(Form);
  } catch (const std::exception& Error) {
    return ErrorDisplayText(Error.what());
  }
  return "";
}

// Radii across the map's rules: none, small, the usual, larger than the map;
// wrapping circles from 4.3e8; 1e17 and up, where both drawings of the objects
// are painted; the last double below 2^63 / 5, where every box still fits, and
// the first above it, where the first object's circle (or with no objects the
// query's) fails and leaves the red 3-pixel pen for the next trial's frame.
const TInputs Trials[] = {
    {"1", "5", "10"},         {"7", "20", "0"},           {"42", "1", "0"},
    {"3", "0", "10"},         {"11", "2", "0.1"},         {"12", "10", "10"},
    {"13", "200", "5"},       {"14", "5000", "10"},       {"15", "5000", "0.5"},
    {"16", "300", "33.3"},    {"17", "40", "150"},        {"18", "200", "4.3e8"},
    {"19", "10", "429496729.6"}, {"20", "200", "1e9"},    {"21", "60", "3e17"},
    {"22", "200", "1844674407370955008"},                 {"23", "200", "1844674407370955264"},
    {"24", "0", "1844674407370955264"},                   {"25", "1", "1.8447e18"},
    {"26", "0", "1e300"},     {"27", "5000", "2e18"},     {"-5", "12", "2.5"},
};

class MapDrawingsAgree : public testing::TestWithParam<TInputs> {};

TEST_P(MapDrawingsAgree, OnTheTrialAndTheTrialsAfterIt) {
  TFormControls Composed, Literal;
  Literal.MapDrawing = TMapDrawing::Literal;
  FormCreate(Composed);
  FormCreate(Literal);
  // The trial itself, an ordinary one after it (whose frame shows a pen left
  // red), the trial again, and a failing one with no objects before a last
  // run of it: its first drawing of the objects is then made with the red pen.
  const TInputs Ordinary = {"2", "30", "8"};
  const TInputs NoObjectsFailing = {"9", "0", "2e18"};
  for (const TInputs& Inputs : {GetParam(), Ordinary, GetParam(), NoObjectsFailing, GetParam()}) {
    SCOPED_TRACE(std::string("seed ") + Inputs.Seed + ", " + Inputs.Objects + " objects, radius " + Inputs.Radius);
    const std::string ComposedError = TrialError(Composed, Inputs);
    EXPECT_EQ(ComposedError, TrialError(Literal, Inputs));
    ExpectSameControls(Composed, Literal);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MapDrawingsAgree, testing::ValuesIn(Trials));

TEST(MapDrawings, AgreeOverABatch) {
  TFormControls Composed, Literal;
  Literal.MapDrawing = TMapDrawing::Literal;
  for (TFormControls* Form : {&Composed, &Literal}) {
    Form->Edit1_random = "99";
    Form->Edit_queries = "150";
    Form->Edit_radius = "6";
    Form->Edit_numtrials = "3";
    FormCreate(*Form);
  }
  Button1Click(Composed);
  Button1Click(Literal);
  ExpectSameControls(Composed, Literal);
}

}  // namespace
}  // namespace talvenor
