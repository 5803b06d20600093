// "Show Safe Region" on Qt's offscreen platform: the overlay over the map, the
// area beside the check box, and the bitmaps the overlay never enters.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/form1.h"
#include "tests/app/form1_fixture.h"
#include "app/image_view.h"
#include "region/safe_region.h"

namespace talvenor {
namespace {

namespace fs = std::filesystem;

// Clearly magenta: of the map and its overlays, only the region's outline is.
bool IsRegionColour(const QColor& C) { return C.red() > C.green() + 60 && C.blue() > C.green() + 60; }

int PixelsOf(const QImage& Image, bool (*IsColour)(const QColor&)) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) Count += IsColour(Image.pixelColor(X, Y));
  return Count;
}

int RegionPixels(const QImage& Image) { return PixelsOf(Image, IsRegionColour); }

// Clearly green: of the map and its overlays, only the track is.
bool IsTrackColour(const QColor& C) { return C.green() > C.red() + 60 && C.green() > C.blue() + 60; }

int TrackPixels(const QImage& Image) { return PixelsOf(Image, IsTrackColour); }

class Form1Region : public TForm1Fixture {
 protected:
  Form1Region() {
    Map = Find<TImage>("Image1");
    Box = Find<QCheckBox>("CheckBox1");
    Area = Find<QLabel>("Label11");
  }

  void RunTrial(const char* Seed, const char* Objects, const char* Radius) {
    Type("Edit1_random", QLatin1String(Seed));
    Type("Edit_queries", QLatin1String(Objects));
    Type("Edit_radius", QLatin1String(Radius));
    Click("Button1");
    QApplication::processEvents();
  }

  TImage* Map = nullptr;
  QCheckBox* Box = nullptr;
  QLabel* Area = nullptr;
};

TEST_F(Form1Region, UncheckedTheMapIsExactlyThePicture) {
  EXPECT_FALSE(Box->isChecked());
  EXPECT_EQ(Area->text(), QString());
  RunTrial("7", "40", "8");
  EXPECT_EQ(Shown(), Picture());
  const TSafeRegion Region = ComputeSafeRegion(*Form->Controls().LastTrial);
  // The area in the rows' pattern: two decimals, rounded.
  const QRegularExpressionMatch Shown = QRegularExpression(QStringLiteral("^Area (\\d+\\.\\d\\d)$")).match(Area->text());
  ASSERT_TRUE(Shown.hasMatch()) << Area->text().toStdString();
  EXPECT_NEAR(Shown.captured(1).toDouble(), Region.Area, 0.005 + 1e-9);
}

TEST_F(Form1Region, CheckedTheOutlineAndGuardsLieOverTheMapButNotInItsBitmap) {
  RunTrial("7", "40", "8");
  Box->setChecked(true);
  QApplication::processEvents();
  const QImage Over = Shown();
  EXPECT_GT(RegionPixels(Over), 100);
  EXPECT_EQ(RegionPixels(Picture()), 0);
  // The outline passes through the middle of every arc on the map.
  const TSafeRegion Region = ComputeSafeRegion(*Form->Controls().LastTrial);
  int Checked = 0;
  for (const TRegionLoop& Loop : Region.Loops)
    for (const TRegionArc& Arc : Loop.Arcs) {
      const double Middle = Arc.StartAngle + Arc.Sweep / 2;
      const int X = static_cast<int>(std::lround((Arc.Centre.X + Arc.Radius * std::cos(Middle)) * 5));
      const int Y = static_cast<int>(std::lround(500 - (Arc.Centre.Y + Arc.Radius * std::sin(Middle)) * 5));
      if (X < 2 || Y < 2 || X > 497 || Y > 497) continue;
      ++Checked;
      int Near = 0;
      for (int Dy = -1; Dy <= 1; ++Dy)
        for (int Dx = -1; Dx <= 1; ++Dx) {
          Near += IsRegionColour(Over.pixelColor(X + Dx, Y + Dy));
        }
      EXPECT_GT(Near, 0) << X << " " << Y;
    }
  EXPECT_GT(Checked, 10);
  // Each trial draws its own region; unchecking takes the overlay away.
  RunTrial("8", "40", "8");
  EXPECT_GT(RegionPixels(Shown()), 100);
  Box->setChecked(false);
  QApplication::processEvents();
  EXPECT_EQ(Shown(), Picture());
}

TEST_F(Form1Region, SavePicWritesTheBitmapWithoutTheOverlay) {
  const fs::path Directory = fs::temp_directory_path() / ("talvenor-region-" + std::to_string(::getpid()));
  fs::create_directories(Directory);
  RunTrial("7", "40", "8");
  Box->setChecked(true);
  StandIn->Answer = QString::fromStdString((Directory / "map.bmp").string());
  Form->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
  const QImage Saved(QString::fromStdString((Directory / "map.bmp").string()));
  fs::remove_all(Directory);
  ASSERT_FALSE(Saved.isNull());
  EXPECT_EQ(RegionPixels(Saved), 0);
  EXPECT_EQ(Saved.convertToFormat(QImage::Format_RGB32), Picture());
}

TEST_F(Form1Region, ClearForgetsTheRegionAndTheAreaUsesTheSeparator) {
  Box->setChecked(true);
  Form->setLocale(QLocale(QLocale::German, QLocale::Germany));
  RunTrial("7", "0", "8");  // no objects: the whole reach
  EXPECT_EQ(Area->text(), QStringLiteral("Area 70685,83"));
  Form->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
  QApplication::processEvents();
  EXPECT_EQ(Area->text(), QString());
  EXPECT_EQ(Shown(), Picture());
  Form->setLocale(QLocale::c());
}

// A radius below the least the region's figures keep: the label says so, its
// tip says why, and the map has no outline; the next trial has its area again.
TEST_F(Form1Region, ATrialBeyondTheRegionsBoundsShowsWhyItHasNoArea) {
  Box->setChecked(true);
  RunTrial("7", "40", "1e-12");
  EXPECT_EQ(Area->text(), QStringLiteral("No exact area"));
  EXPECT_TRUE(Area->toolTip().startsWith(QStringLiteral("the exact safe region is computed for circles of radius from 1e-10")))
      << Area->toolTip().toStdString();
  EXPECT_EQ(RegionPixels(Shown()), 0);
  RunTrial("7", "40", "8");
  EXPECT_TRUE(Area->text().startsWith(QStringLiteral("Area "))) << Area->text().toStdString();
  EXPECT_EQ(Area->toolTip(), QString());
}

// An error box shows what the failed command left: the map as the trial left
// it, without the figures of the trial before; Clear too takes them away.
TEST_F(Form1Region, AnErrorOrClearTakesTheRegionAndTheTrackOffTheMap) {
  Box->setChecked(true);
  Find<QCheckBox>("CheckBox2")->setChecked(true);
  auto ExpectBothShown = [&] {
    const QImage Over = Shown();
    EXPECT_GT(RegionPixels(Over), 100);
    EXPECT_GT(TrackPixels(Over), 100);
  };
  auto ExpectNoneShown = [&](const char* When) {
    const QImage Over = Shown();
    EXPECT_EQ(RegionPixels(Over), 0) << When;
    EXPECT_EQ(TrackPixels(Over), 0) << When;
  };
  RunTrial("7", "40", "8");
  ExpectBothShown();
  Type("Edit_radius", QString());
  const TBoxSeen Seen = ClickExpectingErrors("Button1", [&] { ExpectNoneShown("while the error shows"); });
  EXPECT_EQ(Seen.Count, 1);
  ExpectNoneShown("after the error");
  EXPECT_EQ(Area->text(), QString());
  RunTrial("7", "40", "8");
  ExpectBothShown();
  Click("Button2");
  ExpectNoneShown("after Clear");
}

// The region is painted last, over a white halo: no ray, circle or track
// pixel touches its outline, and the track does not hide it.
TEST_F(Form1Region, TheRegionLiesOverEverythingWithAHalo) {
  RunTrial("7", "40", "8");
  Box->setChecked(true);
  const QImage Alone = Shown();
  Find<QCheckBox>("CheckBox2")->setChecked(true);
  const QImage Both = Shown();
  ASSERT_GT(TrackPixels(Both), 100);
  int Outline = 0;
  for (int Y = 1; Y < 499; ++Y)
    for (int X = 1; X < 499; ++X) {
      if (!IsRegionColour(Alone.pixelColor(X, Y))) continue;
      ++Outline;
      EXPECT_TRUE(IsRegionColour(Both.pixelColor(X, Y))) << X << " " << Y << ": the track over the region";
      for (int Dy = -1; Dy <= 1; ++Dy)
        for (int Dx = -1; Dx <= 1; ++Dx) {
          const QRgb Near = Both.pixel(X + Dx, Y + Dy) & 0xFFFFFF;
          EXPECT_TRUE(Near != 0x0000FF && Near != 0 && !IsTrackColour(QColor(Near))) << X + Dx << " " << Y + Dy;
        }
    }
  EXPECT_GT(Outline, 100);
}

// A region under 40 pixels across (seed 2, 200 objects, radius 5: 8.1 square
// units) is ringed: outline-coloured pixels well beyond its extent and its guards.
TEST_F(Form1Region, ASmallRegionIsRingedWhereItLies) {
  RunTrial("2", "200", "5");
  Box->setChecked(true);
  const TTrialState& Trial = *Form->Controls().LastTrial;
  const TSafeRegion Region = ComputeSafeRegion(Trial);
  ASSERT_LT(Region.Area, 10);
  // The region's extent from its arcs' end points, in map pixels.
  double Left = 500, Right = 0, Top = 500, Bottom = 0;
  for (const TRegionLoop& Loop : Region.Loops)
    for (const TRegionArc& Arc : Loop.Arcs)
      for (const double Angle : {Arc.StartAngle, Arc.StartAngle + Arc.Sweep}) {
        const double X = (Arc.Centre.X + Arc.Radius * std::cos(Angle)) * 5;
        const double Y = 500 - (Arc.Centre.Y + Arc.Radius * std::sin(Angle)) * 5;
        Left = std::min(Left, X), Right = std::max(Right, X), Top = std::min(Top, Y), Bottom = std::max(Bottom, Y);
      }
  ASSERT_LT(Right - Left, 40);
  ASSERT_LT(Bottom - Top, 40);
  const QImage Over = Shown();
  int Beyond = 0;
  for (int Y = 0; Y < 500; ++Y)
    for (int X = 0; X < 500; ++X) {
      if (!IsRegionColour(Over.pixelColor(X, Y))) continue;
      // Arcs bulge past their end points by at most half a region's width.
      if (X > Left - 12 && X < Right + 12 && Y > Top - 12 && Y < Bottom + 12) continue;
      bool NearGuard = false;
      for (const int Guard : Region.Guards)
        NearGuard = NearGuard || std::hypot(X - Trial.Objects[Guard].X * 5, Y - (500 - Trial.Objects[Guard].Y * 5)) < 8;
      Beyond += !NearGuard;
    }
  EXPECT_GT(Beyond, 50) << "a ring around the region";
}

// The track's start is marked by a square and its end by a cross, in its colour.
TEST_F(Form1Region, TheTracksStartAndEndAreMarked) {
  RunTrial("7", "40", "8");
  Find<QCheckBox>("CheckBox2")->setChecked(true);
  ASSERT_NE(Form->ShownTrack(), nullptr);
  const auto& Vertices = Form->ShownTrack()->Path.Vertices;
  const QImage Over = Shown();
  auto GreenAt = [&](int X, int Y) { return X >= 0 && Y >= 0 && X < 500 && Y < 500 && IsTrackColour(Over.pixelColor(X, Y)); };
  // A square 12 pixels across: green all round its edge band, where the path
  // alone would cross it twice.
  const int StartX = static_cast<int>(Vertices.front().X * 5), StartY = static_cast<int>(500 - Vertices.front().Y * 5);
  int Square = 0;
  for (int Dy = -8; Dy <= 8; ++Dy)
    for (int Dx = -8; Dx <= 8; ++Dx)
      if (const int Ring = std::max(std::abs(Dx), std::abs(Dy)); Ring >= 5 && Ring <= 7)
        Square += GreenAt(StartX + Dx, StartY + Dy);
  EXPECT_GT(Square, 40);
  // A cross: its four diagonal arms green, of which the path ending there covers one at most.
  const int EndX = static_cast<int>(Vertices.back().X * 5), EndY = static_cast<int>(500 - Vertices.back().Y * 5);
  int Arms = 0;
  for (const auto& [Sx, Sy] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
    bool Green = false;
    for (int K = 3; K <= 5; ++K)
      for (int D = -1; D <= 1; ++D) Green = Green || GreenAt(EndX + Sx * K + D, EndY + Sy * K);
    Arms += Green;
  }
  EXPECT_EQ(Arms, 4);
}

}  // namespace
}  // namespace talvenor
