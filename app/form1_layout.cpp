/*
 * Supplies the constant table that the window is built from, one row per control, and hands it out
 * as a read-only view. Coordinates are pixels at 96 dpi, and a row's place in the table decides
 * both creation and tab order.
 */
#include "app/form1_layout.h"

namespace talvenor {

namespace {

using enum TControlKind;

// A row that stops after its caption is visible and enabled; the two trailing flags are Visible,
// then Enabled, so Edit_knn starts shown but disabled. Image1 must precede Memo1, Memo4 and
// ListBox1, which lie inside its rectangle: Qt stacks later siblings on top.
const TControlSpec Layout[] = {
    {"Label1", Label, {568, 32, 95, 16}, "Query Radius"},
    {"Label3", Label, {568, 160, 183, 16}, "Number of Objects (<=200)"},
    {"Image1", Image, {792, 8, 500, 500}, ""},
    {"Label6", Label, {568, 8, 222, 16}, "Simulates 100 x 100 Data Space"},
    {"Label7", Label, {568, 328, 116, 16}, "Number of Trials"},
    {"Label10", Label, {696, 328, 79, 16}, "Rand Seed"},
    {"Image2", Image, {8, 248, 369, 153}, ""},
    {"Cmd_start", Button, {160, 280, 209, 49}, "Start", false},
    {"Memo1", Memo, {800, 288, 481, 209}, "", false},
    {"Memo3", Memo, {8, 8, 553, 233}, ""},
    {"Memo4", Memo, {1048, 16, 233, 265}, "", false},
    {"Edit_radius", Edit, {568, 56, 121, 24}, ""},
    {"Edit_queries", Edit, {568, 184, 121, 24}, ""},
    {"Button1", Button, {568, 384, 209, 57}, "Run Trials"},
    {"ListBox1", ListBox, {800, 16, 241, 265}, "", false, false},
    {"Edit_numtrials", Edit, {568, 352, 121, 24}, ""},
    {"Button2", Button, {568, 448, 121, 57}, "Clear"},
    {"Memo2", Memo, {8, 408, 369, 97}, "", true, false},
    {"Edit1_random", Edit, {696, 352, 81, 24}, ""},
    {"Button3", Button, {696, 448, 81, 57}, "Save Pic"},
    {"Memo5", Memo, {384, 248, 137, 257}, ""},
    {"CheckBox1", CheckBox, {568, 224, 209, 20}, "Show Safe Region"},
    {"Label11", Label, {568, 246, 220, 16}, ""},
    {"CheckBox2", CheckBox, {568, 270, 209, 20}, "Show Track"},
    {"Label12", Label, {568, 292, 222, 32}, ""},
    // The kNN query in the free band under the radius: nothing above moves.
    {"CheckBox3", CheckBox, {568, 104, 121, 20}, "k Nearest"},
    {"Edit_knn", Edit, {696, 102, 81, 24}, "", true, false},
};

}  // namespace

// The span takes its length from the array and stays valid for the whole run.
std::span<const TControlSpec> Form1Layout() { return Layout; }

}  // namespace talvenor
