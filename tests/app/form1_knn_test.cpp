// "k Nearest" on Qt's offscreen platform: the window's kNN trials against the
// command line's, the area and outline of the order-K cell, the kNN clients of
// "Show Track", and K's bounds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/form1.h"
#include "motion/path.h"
#include "procedure/study.h"
#include "region/knn_cell.h"
#include "tests/app/form1_fixture.h"
#include "trial/number_text.h"

namespace talvenor {
namespace {

// The row talvenor-cli prints for one trial, without its line end.
QString CliRow(const QStringList& Arguments) {
  QProcess Cli;
  Cli.start(QStringLiteral(TALVENOR_CLI_PROGRAM), Arguments);
  EXPECT_TRUE(Cli.waitForFinished(20000));
  EXPECT_EQ(Cli.exitCode(), 0) << Cli.readAllStandardError().toStdString();
  return QString::fromLatin1(Cli.readAllStandardOutput()).trimmed() + QLatin1Char('\t');
}

// The K nearest objects at a point, by a full sort of distances (ties to the lower index).
std::vector<int> BruteAnswer(const TTrialState& State, TPathPoint P) {
  std::vector<long double> Distance;
  for (int I = 0; I < State.UsedObjects(); ++I)
    Distance.push_back(std::hypot(static_cast<long double>(P.X) - State.Objects[I].X, static_cast<long double>(P.Y) - State.Objects[I].Y));
  std::vector<int> Order(Distance.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::sort(Order.begin(), Order.end(),
            [&](int A, int B) { return Distance[A] < Distance[B] || (Distance[A] == Distance[B] && A < B); });
  Order.resize(static_cast<std::size_t>(State.NearestCount));
  std::sort(Order.begin(), Order.end());
  return Order;
}

// The map a one-trial kNN study leaves on its controls, drawn as the window draws it.
std::vector<TColor> StudyMap(const char* Seed, const char* Objects, int K) {
  struct TIgnore final : TStudyObserver {
    void TrialDone(const TTrialRecord&) override {}
  } Ignore;
  TStudySettings Settings;
  Settings.SeedText = Seed;
  Settings.ObjectsText = Objects;
  Settings.RadiusText = "0";
  Settings.NearestCount = K;
  Settings.KeepFinalControls = true;
  const TStudyResult Result = RunStudy(Settings, Ignore);
  return Result.Final ? Result.Final->Map.Bitmap() : std::vector<TColor>{};
}

bool IsRegionColour(const QColor& C) { return C.red() > C.green() + 60 && C.blue() > C.green() + 60; }

class Form1Knn : public TForm1Fixture {
 protected:
  Form1Knn() { Nearest = Find<QCheckBox>("CheckBox3"); }

  void RunTrial(const QString& Seed, const QString& Objects, const QString& K = {}) {
    Nearest->setChecked(!K.isEmpty());
    if (!K.isEmpty()) Type("Edit_knn", K);
    Type("Edit1_random", Seed);
    Type("Edit_queries", Objects);
    Click("Button1");
    QApplication::processEvents();
  }

  QString LastRow() const { return QString::fromStdString(Form->Controls().Memo3.back()); }

  QCheckBox* Nearest = nullptr;
};

TEST_F(Form1Knn, CheckedTheRowIsTheCommandLinesAndUncheckedTheRangeQuerysAgain) {
  struct TCase {
    const char *Seed, *Objects, *K;
  };
  for (const TCase& Case : {TCase{"5", "20", "3"}, TCase{"11", "60", "1"}, TCase{"2", "12", "11"}}) {
    SCOPED_TRACE(Case.Seed);
    const QStringList Common = {"--seed", Case.Seed, "--objects", Case.Objects};
    RunTrial(Case.Seed, Case.Objects);
    const QString RangeRow = LastRow();
    EXPECT_EQ(RangeRow, CliRow(Common));
    RunTrial(Case.Seed, Case.Objects, Case.K);
    EXPECT_EQ(LastRow(), CliRow(QStringList{"--knn", Case.K} + Common));
    EXPECT_NE(LastRow(), RangeRow);
    EXPECT_EQ(Form->Controls().LastTrial->Radius, 0) << "no radius circles on the map";
    EXPECT_TRUE(Form->Controls().Map.Bitmap() == StudyMap(Case.Seed, Case.Objects, std::stoi(Case.K)))
        << "the rays end where the kNN answer changes, as the study draws them";
    RunTrial(Case.Seed, Case.Objects);
    EXPECT_EQ(LastRow(), RangeRow);
  }
}

// The area is the cell's, its outline lies on the map over every bisector edge,
// and the guards of the cell are the ones ringed.
TEST_F(Form1Knn, TheRegionIsTheOrderKCell) {
  Find<QCheckBox>("CheckBox1")->setChecked(true);
  RunTrial("7", "40", "4");
  const TTrialState& Trial = *Form->Controls().LastTrial;
  ASSERT_EQ(Trial.NearestCount, 4);
  const TNearestCell Cell = ComputeNearestCell(Trial);
  EXPECT_EQ(Find<QLabel>("Label11")->text(), QStringLiteral("Area ") + QString::fromStdString(FormatFloat00(Cell.Area)));
  const QImage Over = Shown();
  int Checked = 0;
  for (const TCellPiece& Piece : Cell.Boundary) {
    if (Piece.Arc) continue;
    const int X = static_cast<int>(std::lround((Piece.From.X + Piece.To.X) / 2 * 5));
    const int Y = static_cast<int>(std::lround(500 - (Piece.From.Y + Piece.To.Y) / 2 * 5));
    if (X < 2 || Y < 2 || X > 497 || Y > 497) continue;
    ++Checked;
    int Near = 0;
    for (int Dy = -1; Dy <= 1; ++Dy)
      for (int Dx = -1; Dx <= 1; ++Dx) Near += IsRegionColour(Over.pixelColor(X + Dx, Y + Dy));
    EXPECT_GT(Near, 0) << X << " " << Y;
  }
  EXPECT_GE(Checked, 3);
  int InBitmap = 0;
  const QImage Bitmap = Picture();
  for (int Y = 0; Y < Bitmap.height(); ++Y)
    for (int X = 0; X < Bitmap.width(); ++X) InBitmap += IsRegionColour(Bitmap.pixelColor(X, Y));
  EXPECT_EQ(InBitmap, 0);
}

// The exact client contacts the server once at the start and at every change
// of the K nearest objects, recounted by ranking every object along the path.
TEST_F(Form1Knn, ShowTrackRunsTheKnnClients) {
  Find<QCheckBox>("CheckBox2")->setChecked(true);
  RunTrial("3", "25", "2");
  const TTrack* Track = Form->ShownTrack();
  ASSERT_NE(Track, nullptr);
  const TTrialState& Trial = *Form->Controls().LastTrial;
  constexpr double Step = 0.005;
  std::vector<int> Previous = BruteAnswer(Trial, PointAt(Track->Path, 0));
  int Changes = 0;
  for (double Travel = Step / 2; Travel < Track->Path.Length; Travel += Step) {
    std::vector<int> Answer = BruteAnswer(Trial, PointAt(Track->Path, Travel));
    Changes += Answer != Previous;
    Previous = std::move(Answer);
  }
  EXPECT_GT(Changes, 0);
  EXPECT_EQ(Track->Run(TStrategy::Exact).Contacts.size(), static_cast<std::size_t>(Changes) + 1);
}

// K is read as the object count is, and bounded by it as --knn is; no trial
// runs, and the map keeps the trial before.
TEST_F(Form1Knn, AKOutOfItsBoundsShowsAnErrorNamingTheBound) {
  RunTrial("4", "10", "2");
  const QStringList Rows = {QString::fromStdString(Form->Controls().Memo3.back())};
  const QImage Before = Picture();
  struct TCase {
    const char *Objects, *K, *Message;
  };
  for (const TCase& Case :
       {TCase{"10", "10", "k Nearest needs a whole number from 1 to 9 (one less than the objects), not '10'"},
        TCase{"10", "0", "k Nearest needs a whole number from 1 to 9 (one less than the objects), not '0'"},
        TCase{"9999", "5000", "k Nearest needs a whole number from 1 to 4999 (one less than the objects), not '5000'"},
        TCase{"1", "1", "k Nearest needs at least 2 objects, so that the answer can change."},
        TCase{"10", "two", "'two' is not a valid integer value."}}) {
    SCOPED_TRACE(Case.K);
    Nearest->setChecked(true);
    Type("Edit_knn", QLatin1String(Case.K));
    Type("Edit_queries", QLatin1String(Case.Objects));
    const TBoxSeen Seen = ClickExpectingErrors("Cmd_start");
    EXPECT_EQ(Seen.Count, 1);
    EXPECT_EQ(Seen.Text, QLatin1String(Case.Message));
    EXPECT_EQ(Form->Controls().Memo3.size(), 1u);
    EXPECT_EQ(Picture(), Before);
  }
}

TEST_F(Form1Knn, TheBoxEnablesKAndSetsTheRadiusAside) {
  auto* K = Find<QLineEdit>("Edit_knn");
  auto* Radius = Find<QLineEdit>("Edit_radius");
  EXPECT_FALSE(K->isEnabled());
  Nearest->setChecked(true);
  EXPECT_TRUE(K->isEnabled());
  EXPECT_FALSE(Radius->isEnabled());
  Nearest->setChecked(false);
  EXPECT_FALSE(K->isEnabled());
  EXPECT_TRUE(Radius->isEnabled());
}

}  // namespace
}  // namespace talvenor
