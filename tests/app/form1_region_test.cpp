// "Show Safe Region" on Qt's offscreen platform: the overlay over the map, the
// area beside the check box, and the bitmaps the overlay never enters.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "app/form1.h"
#include "app/image_view.h"
#include "region/knn_cell.h"
#include "region/safe_region.h"
#include "trial/reports.h"
#include "trial/trial_procedure.h"
#include "trial/decimal_separator.h"
#include "trial/number_text.h"

namespace talvenor {
namespace {

namespace fs = std::filesystem;

class TSaveTo final : public TSaveDialog {
 public:
  std::optional<QString> Execute(QWidget*) override { return Answer; }
  std::optional<QString> Answer;
};

// Clearly magenta: of the map and its overlays, only the region's outline is.
bool IsRegionColour(const QColor& C) { return C.red() > C.green() + 60 && C.blue() > C.green() + 60; }

int RegionPixels(const QImage& Image) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) Count += IsRegionColour(Image.pixelColor(X, Y));
  return Count;
}

class Form1Region : public testing::Test {
 protected:
  Form1Region() {
    auto Dialog = std::make_unique<TSaveTo>();
    Save = Dialog.get();
    Form = std::make_unique<TForm1>(std::move(Dialog));
    Form->show();
    QApplication::processEvents();
    Map = Form->findChild<TImage*>(QStringLiteral("Image1"));
    Box = Form->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    Area = Form->findChild<QLabel*>(QStringLiteral("Label11"));
  }

  void RunTrial(const char* Seed, const char* Objects, const char* Radius) {
    Form->findChild<QLineEdit*>(QStringLiteral("Edit1_random"))->setText(QLatin1String(Seed));
    Form->findChild<QLineEdit*>(QStringLiteral("Edit_queries"))->setText(QLatin1String(Objects));
    Form->findChild<QLineEdit*>(QStringLiteral("Edit_radius"))->setText(QLatin1String(Radius));
    Form->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QApplication::processEvents();
  }

  // The map as the screen shows it, overlays included.
  QImage Shown() const { return Map->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QImage Picture() const { return Map->Picture().convertToFormat(QImage::Format_RGB32); }

  TSaveTo* Save = nullptr;
  std::unique_ptr<TForm1> Form;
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
  EXPECT_EQ(Area->text(), QStringLiteral("Area ") + QString::fromStdString(FormatFloat00(Region.Area)));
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
  Save->Answer = QString::fromStdString((Directory / "map.bmp").string());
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

// "k Nearest" with K: the trials run the kNN query, their rows those of the
// same trial computed without the window, and the region is the kNN cell.
TEST_F(Form1Region, KNearestRunsTheKnnQueryAndShowsItsCell) {
  auto* Nearest = Form->findChild<QCheckBox*>(QStringLiteral("CheckBox3"));
  ASSERT_NE(Nearest, nullptr);
  Nearest->setChecked(true);
  Form->findChild<QLineEdit*>(QStringLiteral("Edit_knn"))->setText(QStringLiteral("3"));
  Box->setChecked(true);
  RunTrial("7", "40", "0");
  const TTrialState& Trial = *Form->Controls().LastTrial;
  EXPECT_EQ(Trial.NearestCount, 3);
  TTrialInputs Inputs{"7", "0", "40", TSweepKind::Reference, {}, 3};
  TRandomSource Random;
  TTrialState Literal;
  TTrialStage Stage;
  ComputeTrial(Inputs, Random, Literal, Stage);
  EXPECT_EQ(Form->Controls().Memo3.back(), ResultRow(Literal));
  EXPECT_EQ(Area->text(), QStringLiteral("Area ") + QString::fromStdString(FormatFloat00(ComputeNearestCell(Trial).Area)));
  EXPECT_GT(RegionPixels(Shown()), 100);
  // Unchecked, the range query again.
  Nearest->setChecked(false);
  RunTrial("7", "40", "8");
  EXPECT_EQ(Form->Controls().LastTrial->NearestCount, 0);
}

}  // namespace
}  // namespace talvenor
