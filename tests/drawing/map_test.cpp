#include "drawing/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "drawing/drawing_errors.h"
#include "drawing/pixel_math.h"
#include "tests/drawing/canvas_picture.h"
#include "tests/scenarios/test_random.h"

namespace talvenor {
namespace {

TEST(MapMapping, TruncatesTowardsZero) {
  EXPECT_EQ(MapColumn(0.2L - 0.5L), -1);  // t(-1.5) is -1, so a disc at x = 0.2 is cut by the edge
  EXPECT_EQ(MapColumn(42.56737674586475), 212);
  EXPECT_EQ(MapRow(8.201215951703489), 500 - 41);
  EXPECT_EQ(MapRow(-0.3L), 501);
}

TEST(MapMapping, HugeCoordinatesWrapThenFail) {
  // 4.3e8 * 5 passes 2^31: the low 32 bits wrap round to a negative column.
  EXPECT_EQ(MapColumn(4.3e8L), static_cast<std::int32_t>(static_cast<std::uint32_t>(2150000000LL)));
  EXPECT_LT(MapColumn(4.3e8L), 0);
  EXPECT_THROW(MapColumn(1.85e18L), EInvalidOp);
  EXPECT_THROW(MapRow(-1.85e18L), EInvalidOp);
  EXPECT_NO_THROW(MapColumn(1.84e18L));
}

TEST(MapMapping, TrailTruncationMatchesTheExtendedOne) {
  // Values on both sides of every multiple of a fifth, where the double product rounds onto it.
  TTestRandom Random(88172645463325252ULL);
  for (int I = 0; I < 200000; ++I) {
    const double Base = (static_cast<double>(Random.Next() % 1950000) - 700000) / 5000.0;
    for (double V : {Base, std::nextafter(Base, 1e9), std::nextafter(Base, -1e9), Base * 1.0000000000000002}) {
      ASSERT_EQ(TruncTimesScale(V), MapColumn(V)) << std::hexfloat << V;
    }
  }
}

// The box as the extended formula gives it, or nothing where it fails.
std::optional<TRect> ExtendedBox(double X, double Y, long double R) {
  try {
    return TRect{MapColumn(X - R), MapRow(Y + R), MapColumn(X + R), MapRow(Y - R)};
  } catch (const EInvalidOp&) {
    return std::nullopt;
  }
}

std::optional<TRect> BoxOrNothing(double X, double Y, long double R) {
  try {
    return CircleBox(X, Y, R);
  } catch (const EInvalidOp&) {
    return std::nullopt;
  }
}

// The radii of the map's failure rules: wrapping from 4.3e8, failing from 2^63 / 5.
const double EdgeRadii[] = {0, 1e-310, 1e-300, 0.5, 0.1, 5, 10, 33.3, 4.3e8, 429496729.6, 1e15, 3e17,
                            1844674407370955008.0, 1844674407370955264.0, 1.8446e18, 1.8447e18, 1e19, 1e300};

TEST(MapBoxes, DoubleRadiiGiveTheExtendedBoxesAndFailures) {
  std::uint64_t State = 0x2545F4914F6CDD1DULL;
  auto Next = [&] {
    State ^= State << 13, State ^= State >> 7, State ^= State << 17;
    return State;
  };
  for (double R : EdgeRadii)
    for (int I = 0; I < 4000; ++I) {
      // Points anywhere near the data space, many of them on a fifth (a pixel
      // edge) or a bit either side of one, where the double products round.
      double X = static_cast<double>(Next() % 11000000) / 100000.0 - 5;
      double Y = static_cast<double>(Next() % 11000000) / 100000.0 - 5;
      if (I % 2 == 0) X = std::round(X * 5) / 5 - (I % 4 == 0 ? R : -R);
      if (I % 3 == 0) Y = std::round(Y * 5) / 5 + R;
      const int Nudge = static_cast<int>(Next() % 5) - 2;
      for (int K = 0; K < std::abs(Nudge); ++K) X = std::nextafter(X, Nudge > 0 ? 1e300 : -1e300);
      if (!std::isfinite(X) || !std::isfinite(Y)) continue;
      ASSERT_EQ(BoxOrNothing(X, Y, R), ExtendedBox(X, Y, R)) << std::hexfloat << X << " " << Y << " radius " << R;
    }
}

TEST(MapBoxes, SeedOneFiveObjectsRadiusTen) {
  const double QueryX = 47.983525171875954, QueryY = 15.645546410232782;
  EXPECT_EQ(QueryMarkBox(QueryX, QueryY), (TRect{234, 417, 244, 427}));
  EXPECT_EQ(CircleBox(QueryX, QueryY, 10), (TRect{189, 372, 289, 472}));
  EXPECT_EQ(CircleBox(3.1379939522594213, 86.10484672244638, 0.5L), (TRect{13, 67, 18, 72}));
  EXPECT_EQ(CircleBox(3.1379939522594213, 86.10484672244638, 10), (TRect{-34, 20, 65, 120}));
}

TEST(MapDrawing, BlankMapIsWhiteWithABlackFrame) {
  TCanvas Map(MapSize, MapSize);
  Map.SetPixel(200, 200, clBlue);
  BlankMap(Map);
  const auto Rows = Picture(Map);
  EXPECT_EQ(Rows[0], std::string(500, '#'));
  EXPECT_EQ(Rows[499], std::string(500, '#'));
  EXPECT_EQ(Rows[250], "#" + std::string(498, '.') + "#");
  EXPECT_EQ(Map.Brush.Style, TBrushStyle::bsClear);
}

TEST(MapDrawing, BlankingUsesThePenItIsLeftWith) {
  TCanvas Map(MapSize, MapSize);
  Map.Pen = {clRed, 3};
  BlankMap(Map);
  EXPECT_EQ(Map.Pixel(1, 250), clRed);
  EXPECT_EQ(Map.Pixel(2, 250), clWhite);
  EXPECT_EQ(Map.Pixel(498, 498), clRed);
}

TEST(MapDrawing, ObjectIsADiscWithItsRadiusCircle) {
  TCanvas Map(MapSize, MapSize);
  BlankMap(Map);
  DrawObjectMark(Map, 50.1, 50.1, 4);  // pixel (250, 249)
  EXPECT_EQ(Map.Pixel(250, 249), clBlack);
  EXPECT_EQ(Map.Pixel(250 + 3, 249), clWhite);
  EXPECT_EQ(Map.Pixel(230, 250), clBlack);  // the circle's left side, 4 units = 20 pixels off
  EXPECT_EQ(Map.Brush.Style, TBrushStyle::bsClear);
}

TEST(MapDrawing, DiscAtTheLeftEdgeIsCut) {
  TCanvas Map(MapSize, MapSize);
  BlankMap(Map);
  DrawObjectMark(Map, 0.2, 50, 0);
  EXPECT_EQ(CircleBox(0.2, 50, 0.5L).Left, -1);
  EXPECT_EQ(Map.Pixel(0, 250), clBlack);
  EXPECT_EQ(Map.Pixel(2, 250), clBlack);
  EXPECT_EQ(Map.Pixel(3, 250), clWhite);
}

// Object marks composed against DrawObjectMark called for each object in turn.
struct TMark {
  double X, Y;
};

void ExpectMarksAsOneByOne(const std::vector<TMark>& Marks, double Radius, TPen Pen) {
  TCanvas Composed(MapSize, MapSize), Literal(MapSize, MapSize);
  for (TCanvas* Map : {&Composed, &Literal}) {
    Map->Pen = Pen;
    BlankMap(*Map);
    DrawQueryMark(*Map, 50, 50, 7);  // something underneath to stay or be covered
    Map->Pen = Pen;
  }
  bool LiteralFailed = false, ComposedFailed = false;
  try {
    for (const TMark& Mark : Marks) DrawObjectMark(Literal, Mark.X, Mark.Y, Radius);
  } catch (const EInvalidOp&) {
    LiteralFailed = true;
  }
  try {
    DrawObjectMarks(Composed, Marks.data(), static_cast<int>(Marks.size()), Radius);
  } catch (const EInvalidOp&) {
    ComposedFailed = true;
  }
  EXPECT_EQ(ComposedFailed, LiteralFailed);
  EXPECT_EQ(Composed.Bitmap(), Literal.Bitmap());
  EXPECT_EQ(Composed.Brush.Color, Literal.Brush.Color);
  EXPECT_EQ(Composed.Brush.Style, Literal.Brush.Style);
}

TEST(MapDrawing, ComposedObjectMarksMatchTheLiteralOnes) {
  std::uint64_t State = 0x9E3779B97F4A7C15ULL;
  auto Next = [&](double Below) {
    State ^= State << 13, State ^= State >> 7, State ^= State << 17;
    return static_cast<double>(State % 1000000007ULL) / 1000000007.0 * Below;
  };
  // Objects on and just inside the edges of the data space, and scattered ones.
  std::vector<TMark> Marks = {{0, 0}, {0.2, 50}, {99.99, 100}, {100, 0.1}, {0, 99.9}, {50.2, 0.3}, {0.1, 0.1}};
  for (int I = 0; I < 400; ++I) Marks.push_back({Next(100), Next(100)});
  for (double Radius : EdgeRadii) {
    SCOPED_TRACE(testing::Message() << "radius " << Radius);
    ExpectMarksAsOneByOne(Marks, Radius, {clBlack, 1});
    ExpectMarksAsOneByOne({Marks.begin(), Marks.begin() + 1}, Radius, {clBlack, 1});
    ExpectMarksAsOneByOne({}, Radius, {clBlack, 1});
  }
  // The pen a failing query circle leaves behind.
  ExpectMarksAsOneByOne(Marks, 10, {clRed, 3});
  ExpectMarksAsOneByOne(Marks, 1.8447e18, {clRed, 3});
}

TEST(MapDrawing, AFailingObjectEndsTheMarksAfterItsDisc) {
  // Just below 2^63 / 5, a circle around x = 20 still fits, one around x = 160
  // does not: the marks end with the second object's disc.
  const double Radius = 1844674407370955008.0;
  const std::vector<TMark> Marks = {{20, 20}, {160, 60}, {90, 90}};
  ASSERT_TRUE(ExtendedBox(20, 20, Radius).has_value());
  ASSERT_FALSE(ExtendedBox(160, 60, Radius).has_value());
  ExpectMarksAsOneByOne(Marks, Radius, {clBlack, 1});
  ExpectMarksAsOneByOne(Marks, Radius, {clRed, 3});
}

TEST(MapDrawing, QueryIsARedMarkerAndAThreePixelRing) {
  TCanvas Map(MapSize, MapSize);
  BlankMap(Map);
  DrawQueryMark(Map, 47.983525171875954, 15.645546410232782, 10);
  EXPECT_EQ(Map.Pixel(239, 422), clRed);
  EXPECT_EQ(Map.Pixel(234, 422), clBlack) << "the marker's outline";
  // The ring around (238.5, 421.5) with radius 49.5, from 48 to 51 pixels out.
  for (int X : {188, 189, 190}) EXPECT_EQ(Map.Pixel(X, 421), clRed) << X;
  EXPECT_EQ(Map.Pixel(187, 421), clWhite);
  EXPECT_EQ(Map.Pixel(191, 421), clWhite);
  EXPECT_EQ(Map.Pen.Color, clBlack);
  EXPECT_EQ(Map.Pen.Width, 1);
  EXPECT_EQ(Map.Brush.Style, TBrushStyle::bsSolid);
}

TEST(MapDrawing, TrailPixelsAreBlueAndOffMapOnesAreDropped) {
  TCanvas Map(MapSize, MapSize);
  DrawTrailPixel(Map, 47.983525171875954, 15.645546410232782);
  DrawTrailPixel(Map, 148.0, 15.6);
  DrawTrailPixel(Map, 40.0, -80.0);
  EXPECT_EQ(Map.Pixel(239, 422), clBlue);
  EXPECT_EQ(InkOf(Map).Count, 1);
}

}  // namespace
}  // namespace talvenor
