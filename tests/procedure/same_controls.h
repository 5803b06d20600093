#pragma once
// Whether two controls models would show the same window: every text, both
// bitmaps with the pens and brushes their next drawing starts from, the random
// source and the last completed trial.

#include <gtest/gtest.h>

#include "procedure/form_controls.h"

namespace talvenor {

inline void ExpectSameCanvas(const TCanvas& A, const TCanvas& B) {
  EXPECT_TRUE(A.Bitmap() == B.Bitmap());
  EXPECT_EQ(A.Pen.Color, B.Pen.Color);
  EXPECT_EQ(A.Pen.Width, B.Pen.Width);
  EXPECT_EQ(A.Brush.Color, B.Brush.Color);
  EXPECT_EQ(A.Brush.Style, B.Brush.Style);
  EXPECT_EQ(A.PenPos(), B.PenPos());
}

inline void ExpectSameControls(const TFormControls& A, const TFormControls& B) {
  {
    SCOPED_TRACE("map");
    ExpectSameCanvas(A.Map, B.Map);
  }
  ASSERT_EQ(A.Chart.has_value(), B.Chart.has_value());
  if (A.Chart) {
    SCOPED_TRACE("chart");
    ExpectSameCanvas(*A.Chart, *B.Chart);
  }
  EXPECT_EQ(A.Memo1, B.Memo1);
  EXPECT_EQ(A.Memo3, B.Memo3);
  EXPECT_EQ(A.Memo4, B.Memo4);
  EXPECT_EQ(A.Memo5, B.Memo5);
  EXPECT_EQ(A.ListBox1, B.ListBox1);
  EXPECT_EQ(A.Edit1_random, B.Edit1_random);
  EXPECT_EQ(A.Edit_radius, B.Edit_radius);
  EXPECT_EQ(A.Edit_queries, B.Edit_queries);
  EXPECT_EQ(A.Edit_numtrials, B.Edit_numtrials);
  EXPECT_EQ(A.RandomState.State(), B.RandomState.State());
  ASSERT_EQ(A.LastTrial == nullptr, B.LastTrial == nullptr);
  if (A.LastTrial) {
    EXPECT_EQ(A.LastTrial->SafeDist, B.LastTrial->SafeDist);
    EXPECT_EQ(A.LastTrial->QueryX, B.LastTrial->QueryX);
    EXPECT_EQ(A.LastTrial->QueryY, B.LastTrial->QueryY);
    EXPECT_EQ(A.LastTrial->Radius, B.LastTrial->Radius);
  }
}

}  // namespace talvenor
