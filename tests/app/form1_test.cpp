// The window on Qt's offscreen platform: its layout, its commands as a user
// clicks them, the save dialog and the error display.

#include "app/form1.h"
#include "app/form1_layout.h"
#include "tests/app/form1_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <sstream>
#include <map>

#include "app/about_box.h"
#include "app/image_view.h"
#include "app/map_overlay.h"
#include "app/memo.h"
#include "motion/track_report.h"
#include "trial/decimal_separator.h"
#include "procedure/study.h"
#include "procedure/study_reports.h"
#include "procedure/trial_procedure.h"
#include "version/version.h"

namespace talvenor {
namespace {

namespace fs = std::filesystem;

// Drives the main window through its real widgets and compares what they show with fixed values,
// with the layout table, or with a study run without the window. The fixture supplies the form and
// the helpers that type into boxes and click buttons; results are read back from memos, labels,
// grabbed pictures and written files. Boxes and dialogs block their caller, so the tests answer
// them from callbacks set up before the click or call that opens them. Tests that change the
// decimal separator put it back, since it outlives the form. The entry point picks the platform
// before the application object exists.
class Form1Test : public TForm1Fixture {
 protected:
  // Each row in a memo ends in a line feed, so splitting "a\nb\n" gives a last empty piece, which
  // is dropped to leave two lines. An empty memo splits into one empty piece and so gives an empty
  // list. Just one trailing piece goes; blank lines before it still count.
  QStringList Lines(const char* Memo) const {
    QStringList Result = Find<TMemo>(Memo)->toPlainText().split(QLatin1Char('\n'));
    if (!Result.isEmpty() && Result.back().isEmpty()) Result.pop_back();
    return Result;
  }

  // QImage::pixel returns the alpha byte as well; the mask drops it, so opaque red 0xFFFF0000
  // compares equal to Red, 0xFF0000.
  QRgb MapPixel(int X, int Y) const { return Find<TImage>("Image1")->Picture().pixel(X, Y) & 0xFFFFFF; }
  QRgb ChartPixel(int X, int Y) const { return Find<TImage>("Image2")->Picture().pixel(X, Y) & 0xFFFFFF; }

  // A fixed seed makes the trial repeatable, which is what lets the tests name exact texts and
  // pixels. The other edit boxes keep their defaults, so a changed default can change those
  // expected values.
  void RunSeedOneFiveObjects() {
    Type("Edit1_random", QStringLiteral("1"));
    Type("Edit_queries", QStringLiteral("5"));
    Click("Button1");
  }
};

constexpr QRgb White = 0xFFFFFF, Black = 0, Red = 0xFF0000, Blue = 0x0000FF;

// What kind of widget the window builds for each kind of control.
bool IsOfKind(const QWidget* Widget, TControlKind Kind) {
  // qobject_cast needs a target class with its own Q_OBJECT macro, while dynamic_cast works on any
  // polymorphic class, as used for the memo and the image. A kind without a case here falls
  // through to false, and the layout test then fails for it.
  switch (Kind) {
    case TControlKind::Label: return qobject_cast<const QLabel*>(Widget) != nullptr;
    case TControlKind::Button: return qobject_cast<const QPushButton*>(Widget) != nullptr;
    case TControlKind::Edit: return qobject_cast<const QLineEdit*>(Widget) != nullptr;
    case TControlKind::Memo: return dynamic_cast<const TMemo*>(Widget) != nullptr;
    case TControlKind::Image: return dynamic_cast<const TImage*>(Widget) != nullptr;
    case TControlKind::ListBox: return qobject_cast<const QListWidget*>(Widget) != nullptr;
    case TControlKind::CheckBox: return qobject_cast<const QCheckBox*>(Widget) != nullptr;
  }
  return false;
}

// A widget that is none of these four gives an empty text, so its row in the layout table has to
// have an empty Text too for the comparison to hold.
QString TextOf(const QWidget* Widget) {
  if (auto* Label = qobject_cast<const QLabel*>(Widget)) return Label->text();
  if (auto* Button = qobject_cast<const QPushButton*>(Widget)) return Button->text();
  if (auto* Box = qobject_cast<const QCheckBox*>(Widget)) return Box->text();
  if (auto* Edit = qobject_cast<const QLineEdit*>(Widget)) return Edit->text();
  return {};
}

TEST_F(Form1Test, ControlsFollowTheLayoutTableInCreationOrder) {
  // Direct children only: a memo or list box has widgets of its own inside, such as its viewport
  // and scroll bars, and these have no row in the table.
  const QList<QWidget*> Children = Form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  QStringList Names;
  for (const QWidget* Child : Children) Names << Child->objectName();
  QStringList Expected;
  for (const TControlSpec& Spec : Form1Layout()) Expected << QLatin1String(Spec.Name);
  EXPECT_EQ(Names, Expected);
  const TFormControls Defaults;
  // The expected texts of these boxes come from a default-constructed model, not from the table. A
  // control that is not in this map is held to its table text.
  const std::map<QString, std::string> EditTexts = {{"Edit_radius", Defaults.Edit_radius},
                                                    {"Edit_queries", Defaults.Edit_queries},
                                                    {"Edit_numtrials", Defaults.Edit_numtrials},
                                                    {"Edit1_random", Defaults.Edit1_random},
                                                    {"Edit_knn", Defaults.Edit_knn}};
  for (const TControlSpec& Spec : Form1Layout()) {
    SCOPED_TRACE(Spec.Name);
    const QWidget* Widget = Find<QWidget>(Spec.Name);
    // Stops the test here, because the lines below use the pointer.
    ASSERT_NE(Widget, nullptr);
    EXPECT_TRUE(IsOfKind(Widget, Spec.Kind));
    EXPECT_EQ(Widget->geometry(), Spec.Geometry);
    const auto Edit = EditTexts.find(QLatin1String(Spec.Name));
    EXPECT_EQ(TextOf(Widget), Edit != EditTexts.end() ? QString::fromStdString(Edit->second) : QLatin1String(Spec.Text))
        << "an edit box starts with the model's default";
    // isVisibleTo asks whether the control would show once the form does, so the answer does not
    // hang on whether the form itself is on screen.
    EXPECT_EQ(Widget->isVisibleTo(Form.get()), Spec.Visible);
    EXPECT_EQ(Widget->isEnabled(), Spec.Enabled);
  }
}

// Every shown control lies inside the window, and none covers another but the
// map and the hidden controls, which the map covers by design.
TEST_F(Form1Test, ShownControlsLieInTheWindowWithoutOverlapping) {
  // Lets pending resize events through before the form's rectangle is read.
  QApplication::processEvents();
  std::vector<const TControlSpec*> Shown;
  for (const TControlSpec& Spec : Form1Layout())
    if (Spec.Visible) Shown.push_back(&Spec);
  // The pointers outlive the loop that collected them, so Form1Layout has to hand out one lasting
  // table rather than a fresh copy.
  for (const TControlSpec* Spec : Shown) {
    EXPECT_TRUE(Form->rect().contains(Spec->Geometry)) << Spec->Name;
    for (const TControlSpec* Other : Shown) {
      // Comparing addresses takes each pair once and never a control with itself: three controls
      // give three checks, not nine. Rectangles that merely touch do not intersect.
      if (Spec < Other) {
        EXPECT_FALSE(Spec->Geometry.intersects(Other->Geometry)) << Spec->Name << " " << Other->Name;
      }
    }
  }
}

TEST_F(Form1Test, TabVisitsTheFocusableControlsInCreationOrder) {
  QStringList Visited;
  QWidget* Current = Find<QWidget>("Memo3");
  // The focus chain is a ring that also passes hidden, disabled and nested widgets, so each stop
  // is filtered. Stopping at nine names keeps the walk from coming round to Memo3 again, and the
  // limit of 40 steps ends it even when fewer controls qualify.
  for (int Step = 0; Step < 40 && Visited.size() < 9; ++Step) {
    if (Current->isVisibleTo(Form.get()) && Current->isEnabled() && (Current->focusPolicy() & Qt::TabFocus) &&
        Current->parentWidget() == Form.get())
      Visited << Current->objectName();
    Current = Current->nextInFocusChain();
  }
  EXPECT_EQ(Visited, (QStringList{"Memo3", "Edit_radius", "Edit_queries", "Button1", "Edit_numtrials", "Button2",
                                  "Edit1_random", "Button3", "Memo5"}));
}

TEST_F(Form1Test, WindowTitleGeometryAndFonts) {
  QApplication::processEvents();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Talvenor V5.0"));
  EXPECT_EQ(Form->frameGeometry(), QRect(3, 122, 1303, 545));
  EXPECT_EQ(Form->font().pixelSize(), 11);
  EXPECT_EQ(Find<QLabel>("Label1")->font().pixelSize(), 13);
  EXPECT_TRUE(Find<QPushButton>("Button1")->font().bold());
  EXPECT_EQ(Form->palette().color(QPalette::Window), Form->palette().color(QPalette::Button));
}

TEST_F(Form1Test, EveryCaptionFitsItsBox) {
  for (const TControlSpec& Row : Form1Layout()) {
    const QWidget* Widget = Find<QWidget>(Row.Name);
    const QString Text = TextOf(Widget);
    // Line edits are left out because they scroll a text that is too long instead of cutting it
    // off.
    if (Text.isEmpty() || qobject_cast<const QLineEdit*>(Widget)) continue;
    // A button needs room for its border besides the text: one 75 pixels wide may carry a caption
    // of at most 67.
    const int Margin = qobject_cast<const QPushButton*>(Widget) ? 8 : 0;
    EXPECT_LE(QFontMetrics(Widget->font()).horizontalAdvance(Text) + Margin, Row.Geometry.width()) << Row.Name;
  }
}

TEST_F(Form1Test, StartsWithTheLegendABlankMapAndNoChart) {
  EXPECT_EQ(Lines("Memo2"), (QStringList{"QRad = Query Radius", "TDist = Travel Distance", "NObj = Number of Objects",
                                         "LSP = Number of points for sampling travel",
                                         "NSReg = Number of Safe Regions"}));
  EXPECT_TRUE(Find<QListWidget>("ListBox1")->isSortingEnabled());
  // The blank map is white inside a black edge. The picture is 500 pixels wide, so x 499 is its
  // last column.
  EXPECT_EQ(MapPixel(0, 0), Black);
  EXPECT_EQ(MapPixel(499, 250), Black);
  EXPECT_EQ(MapPixel(250, 250), White);
  EXPECT_TRUE(Find<TImage>("Image2")->Picture().isNull());
}

TEST_F(Form1Test, RunTrialsShowsTheRowListingTraceMapAndChart) {
  RunSeedOneFiveObjects();
  const QStringList Rows = Lines("Memo3");
  ASSERT_EQ(Rows.size(), 1);
  EXPECT_TRUE(Rows[0].startsWith(QStringLiteral("1.20\t1.20\t1.20\t1.10\t1.10\t1.10\t1.10\t1.10\t")));
  EXPECT_EQ(Rows[0].count(QLatin1Char('\t')), 361);
  EXPECT_EQ(Lines("Memo1"), (QStringList{"47.98\t15.65\t0.00\t0.00\t0.00", "47.98\t15.65\t6.28\t0.00\t0.00"}));
  const QStringList Listing = Lines("Memo5");
  // One line for each direction from 0 to 360, so the index into the list is also the number the
  // line starts with.
  ASSERT_EQ(Listing.size(), 361);
  EXPECT_EQ(Listing[320], QStringLiteral("320\t4.50"));
  // The map has five pixels to a unit and y grows upwards, so the point 47.98, 15.65 from Memo1
  // falls near 239.9, 421.75.
  EXPECT_EQ(MapPixel(239, 422), Red) << "the query marker";
  // Twelve units are 60 pixels, so a trail running left from x 239 reaches about 179 and covers x
  // 200.
  EXPECT_EQ(MapPixel(200, 422), Blue) << "direction 180's trail, 12 units long";
  EXPECT_EQ(MapPixel(16, 69), Black) << "object 0's disc";
  for (int Row = 147; Row <= 150; ++Row) EXPECT_EQ(ChartPixel(320, Row), Black) << Row;
  EXPECT_EQ(ChartPixel(320, 146), White);
  // Text() ends its lines in a carriage return and a line feed, unlike toPlainText(), which
  // Lines() splits at the line feed alone.
  EXPECT_EQ(Find<TMemo>("Memo3")->Text(), Rows[0] + QStringLiteral("\r\n"));
  Click("Button1");
  EXPECT_EQ(Lines("Memo3").size(), 2) << "rows accumulate";
}

// What a one-trial study of a waypoint track writes: each strategy's contacts
// (as texts) from --moves, and the path's vertices from --track-path.
struct TStudyFiles {
  std::vector<std::pair<std::string, std::string>> Contacts;
  std::vector<TDataPoint> Path;
};

// Runs the trial without the window, as a second source for what the form shows. The arguments
// have to be the same texts the test types into the boxes. Unless the trial gives exactly two
// outputs, the result has no contacts and no path.
TStudyFiles MovingStudyOf(const char* Seed, const char* Objects, const char* Radius) {
  TStudySettings Settings;
  Settings.SeedText = Seed;
  Settings.ObjectsText = Objects;
  Settings.RadiusText = Radius;
  // Both outputs are given this one object, so the moves and the path they write belong to the
  // same track.
  const auto Track = std::make_shared<TTrackStudy>();
  Settings.TrialOutputs = {std::make_shared<TMovesOutput>(Track), std::make_shared<TTrackPathOutput>(Track)};
  struct TKeep final : TStudyObserver {
    // Each finished trial replaces the lines of the one before. Their order is that of
    // TrialOutputs: moves first, then the path.
    void TrialDone(const TTrialRecord& Record) override { Lines = Record.OutputLines; }
    std::vector<std::string> Lines;
  } Keep;
  RunStudy(Settings, Keep);
  TStudyFiles Files;
  if (Keep.Lines.size() != 2) return Files;
  std::istringstream Moves(Keep.Lines[0]), Path(Keep.Lines[1]);
  for (std::string Line; std::getline(Moves, Line);) {
    // at() throws when a line has too few fields, so a changed format fails the test instead of
    // reading past the end.
    const std::vector<std::string> Fields = SplitFields(Line, '\t');  // trial, strategy, length, contacts, ...
    Files.Contacts.emplace_back(Fields.at(1), Fields.at(3));
  }
  for (std::string Line; std::getline(Path, Line);) {
    const std::vector<std::string> Fields = SplitFields(Line, '\t');  // trial, vertex, x, y
    Files.Path.push_back({std::stod(Fields.at(2)), std::stod(Fields.at(3))});
  }
  return Files;
}

// "Show Track": the last trial's waypoint path and its exact contacts over the
// map, the contacts of every client in Label12; the bitmap never changes.
TEST_F(Form1Test, ShowTrackDrawsThePathOverTheMapButNotIntoIt) {
  Type("Edit1_random", QStringLiteral("4242"));
  Type("Edit_queries", QStringLiteral("40"));
  Type("Edit_radius", QStringLiteral("8"));
  Click("Button1");
  auto* Map = Find<TImage>("Image1");
  // Picture() is the bitmap itself, while grab() paints the widget with whatever lies over it.
  // Plain is taken before the box is ticked and so shows the map without the track.
  const QImage Picture = Map->Picture();
  const QImage Plain = Map->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Find<QLabel>("Label12")->text(), QString());

  Find<QCheckBox>("CheckBox2")->setChecked(true);
  // The same trial as a one-trial study, with its moves and path files.
  const TStudyFiles Files = MovingStudyOf("4242", "40", "8");
  ASSERT_NE(Form->ShownTrack(), nullptr);
  const TTrack& Track = *Form->ShownTrack();
  // Stops on a different count, so that the loop below can index both lists with the same K.
  ASSERT_EQ(Track.Path.Vertices.size(), Files.Path.size());
  for (std::size_t K = 0; K < Files.Path.size(); ++K) {
    // Exact equality of doubles: the path file has to carry enough digits for std::stod to give
    // back the very same value.
    EXPECT_EQ(Track.Path.Vertices[K].X, Files.Path[K].X) << K;
    EXPECT_EQ(Track.Path.Vertices[K].Y, Files.Path[K].Y) << K;
  }
  // The label names each strategy with the contacts its moves line counts.
  const QString Label = Find<QLabel>("Label12")->text();
  for (const auto& [Strategy, Contacts] : Files.Contacts) {
    // Looks for the name, a space and digits; only the digits are captured, and they are compared
    // as text with the study's field.
    const QRegularExpressionMatch Named =
        QRegularExpression(QString::fromStdString(Strategy) + QStringLiteral(" (\\d+)")).match(Label);
    ASSERT_TRUE(Named.hasMatch()) << Strategy << " in " << Label.toStdString();
    EXPECT_EQ(Named.captured(1).toStdString(), Contacts) << Strategy;
  }
  const std::vector<TContact>& Exact = Track.Run(TStrategy::Exact).Contacts;

  EXPECT_EQ(Map->Picture(), Picture) << "the bitmap, and so Save Pic, stays as it was";
  const QImage Shown = Map->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int Changed = 0;
  // Each comparison adds one for a pixel that differs, so Changed counts the pixels the overlay
  // touched.
  for (int Y = 0; Y < 500; ++Y)
    for (int X = 0; X < 500; ++X) Changed += Shown.pixel(X, Y) != Plain.pixel(X, Y);
  EXPECT_GT(Changed, 300) << "a path of 100 units is 500 pixels long";
  // Each exact contact is marked where the path is.
  for (const TContact& Contact : Exact) {
    // toPoint() rounds to the nearest pixel, so 499.6 becomes 500, one past the last column. Such
    // a contact is skipped, as pixel() is valid only inside the image.
    const QPoint At = MapPoint(Contact.X, Contact.Y).toPoint();
    if (At.x() < 0 || At.y() < 0 || At.x() >= 500 || At.y() >= 500) continue;
    EXPECT_NE(Shown.pixel(At), Plain.pixel(At)) << Contact.X << ' ' << Contact.Y;
  }

  Find<QCheckBox>("CheckBox2")->setChecked(false);
  EXPECT_EQ(Map->grab().toImage().convertToFormat(QImage::Format_RGB32), Plain);
  EXPECT_EQ(Find<QLabel>("Label12")->text(), QString());
  // Ticked again, so that Clear is tried with a track on show.
  Find<QCheckBox>("CheckBox2")->setChecked(true);
  Click("Button2");
  EXPECT_EQ(Form->ShownTrack(), nullptr) << "Clear blanks the map and drops the track";
  EXPECT_EQ(Find<QLabel>("Label12")->text(), QString());
}

TEST_F(Form1Test, RewrittenInputsShowInTheirEditBoxes) {
  // One value below the lower limit and one just above the upper limit: -2 becomes 0 and 5001
  // becomes 5000.
  Type("Edit_radius", QStringLiteral("-2"));
  Type("Edit_queries", QStringLiteral("5001"));
  Type("Edit1_random", QStringLiteral("3"));
  Type("Edit_numtrials", QStringLiteral("1"));
  Click("Button1");
  EXPECT_EQ(Find<QLineEdit>("Edit_radius")->text(), QStringLiteral("0"));
  EXPECT_EQ(Find<QLineEdit>("Edit_queries")->text(), QStringLiteral("5000"));
}

// A batch lays its rows into the memo as they come, out of sight: once it is
// done the memo holds every row once and in trial order, after the rows of
// the batches before it.
TEST_F(Form1Test, BatchesShowEveryRowOnceInTrialOrder) {
  Type("Edit1_random", QString());  // every trial seeded from the clock, so that rows differ
  Type("Edit_queries", QStringLiteral("5"));
  Type("Edit_numtrials", QStringLiteral("500"));
  for (int Batch = 1; Batch <= 2; ++Batch) {
    Click("Button1");
    QStringList Rows;
    // The model's rows are the reference that the memo widget is compared with, line by line.
    for (const std::string& Row : Form->Controls().Memo3) Rows.append(QString::fromStdString(Row));
    ASSERT_EQ(Rows.size(), 500 * Batch);
    EXPECT_EQ(Lines("Memo3"), Rows);
    // The order check above means little if the rows are alike. Up to a tenth may repeat: the
    // first batch needs at least 451 different rows of 500, both together 901 of 1000.
    EXPECT_GT(QSet<QString>(Rows.begin(), Rows.end()).size(), 450 * Batch) << "rows of their own";
  }
}

TEST_F(Form1Test, ClearEmptiesRowsAndMapButLeavesListingAndChart) {
  RunSeedOneFiveObjects();
  const QStringList Listing = Lines("Memo5");
  // The copy keeps the chart as it was before Clear, for the comparison below.
  const QImage Chart = Find<TImage>("Image2")->Picture();
  Click("Button2");
  EXPECT_TRUE(Lines("Memo3").isEmpty());
  EXPECT_EQ(Lines("Memo5"), Listing);
  EXPECT_EQ(Find<TImage>("Image2")->Picture(), Chart);
  // The pixel that is red with the query marker after this same trial.
  EXPECT_EQ(MapPixel(239, 422), White);
  EXPECT_EQ(MapPixel(0, 10), Black);
}

TEST_F(Form1Test, ErrorsShowInAModalBoxWithEmptyCaptionAndStopIcon) {
  // The bad text comes back in the message as typed: three blanks stay three blanks between the
  // quotes.
  const std::vector<std::pair<std::pair<const char*, const char*>, QString>> Cases = {
      {{"Edit_radius", ""}, QStringLiteral("'' is not a valid floating point value.")},
      {{"Edit1_random", "abc"}, QStringLiteral("'abc' is not a valid integer value.")},
      {{"Edit1_random", "   "}, QStringLiteral("'   ' is not a valid integer value.")},
      {{"Edit_numtrials", "many"}, QStringLiteral("'many' is not a valid integer value.")}};
  for (const auto& [Input, Text] : Cases) {
    // Every box gets a valid text first, so that the one bad input of the case is the only cause
    // of its error. Without this, the empty radius of the first case would carry over into the
    // next.
    Type("Edit_radius", QStringLiteral("10"));
    Type("Edit1_random", QStringLiteral("1"));
    Type("Edit_numtrials", QStringLiteral("3"));
    Type(Input.first, QLatin1String(Input.second));
    const TBoxSeen Seen = ClickExpectingErrors("Button1");
    EXPECT_EQ(Seen.Count, 1) << "the batch stops at its first error";
    EXPECT_EQ(Seen.Text, Text);
    EXPECT_EQ(Seen.Title, QString());
    EXPECT_EQ(Seen.Icon, QMessageBox::Critical);
    EXPECT_TRUE(Seen.FormWasBlocked);
  }
  EXPECT_TRUE(Lines("Memo3").isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window waits for input again";
}

// Gives each save test a directory of its own on disk, which is removed with its contents
// afterwards. The process number in the name keeps test programs that run at the same time apart.
class Form1SaveTest : public Form1Test {
 protected:
  void SetUp() override {
    Directory = fs::temp_directory_path() / ("talvenor-save-" + std::to_string(::getpid()));
    fs::create_directories(Directory);
  }
  void TearDown() override { fs::remove_all(Directory); }
  QString In(const char* Name) const { return QString::fromStdString((Directory / Name).string()); }
  fs::path Directory;
};

TEST_F(Form1SaveTest, SavePicAppendsBmpUnlessTheNameEndsInExactlyThat) {
  RunSeedOneFiveObjects();
  // The ending is compared with its case, so "upper.BMP" does not count as having it and gets a
  // second one.
  const std::vector<std::pair<const char*, const char*>> Cases = {
      {"plain", "plain.bmp"}, {"upper.BMP", "upper.BMP.bmp"}, {"kept.bmp", "kept.bmp"}};
  for (const auto& [Chosen, Written] : Cases) {
    StandIn->Answer = In(Chosen);
    Click("Button3");
    EXPECT_TRUE(fs::exists(Directory / Written)) << Chosen;
    // A bitmap header of 54 bytes and 500 x 500 pixels of four bytes each: 54 + 1000000.
    EXPECT_EQ(fs::file_size(Directory / Written), 1000054U);
  }
  EXPECT_FALSE(fs::exists(Directory / "upper.BMP"));
  StandIn->Answer.reset();  // cancel
  Click("Button3");
  // Three names and one cancel make four dialogs, yet only three files, so the cancelled one wrote
  // nothing.
  EXPECT_EQ(StandIn->Shown, 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(Directory), fs::directory_iterator()), 3);
}

TEST_F(Form1SaveTest, AnUnwritablePathIsShownAsAnError) {
  // The directory "missing" is never created, so the file cannot be opened. The message names
  // map.bmp because the ending is added before the file is created.
  StandIn->Answer = In("missing/map");
  const TBoxSeen Seen = ClickExpectingErrors("Button3");
  EXPECT_EQ(Seen.Text, QStringLiteral("Cannot create file \"") + In("missing/map.bmp") +
                           QStringLiteral("\". No such file or directory."));
  EXPECT_EQ(Seen.Icon, QMessageBox::Critical);
}

TEST(SaveDialog, IsQtsBitmapDialogPlacedAThirdDownAndRemembersTheName) {
  TQtSaveDialog Dialog;
  QWidget Owner;
  Owner.show();
  const QString Path = QString::fromStdString((fs::temp_directory_path() / "talvenor-dialog-test").string());
  int Round = 0;
  // Execute does not return until the dialog is closed, so this runs from a timer inside the
  // dialog's own event loop. It tries again every 10 ms until the dialog is the active modal
  // widget. It is a std::function so that it can pass itself to the timer, and it has to outlive
  // both Execute calls.
  std::function<void()> Answer = [&] {
    auto* Shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (Shown == nullptr) {
      QTimer::singleShot(10, Answer);
      return;
    }
    EXPECT_EQ(Shown->nameFilters(), QStringList{QStringLiteral("Bitmap (*.bmp)")});
    // Qt is to add no ending by itself, since the window's save command does that.
    EXPECT_EQ(Shown->defaultSuffix(), QString());
    EXPECT_TRUE(Shown->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(Shown->acceptMode(), QFileDialog::AcceptSave);
    const QRect Area = Shown->screen()->availableGeometry();
    // The dialog's middle may be off the screen's middle by half its own width plus 2: for one 600
    // pixels wide, 302 pixels.
    EXPECT_NEAR(Shown->x() + Shown->width() / 2, Area.center().x(), Shown->width() / 2 + 2);
    if (Round == 1) {
      EXPECT_EQ(Shown->selectedFiles().value(0), Path) << "reopens with the previous name";
    }
    Shown->selectFile(Path);
    // accept is a protected slot of QFileDialog, so it is called by name. Queued, it runs once
    // this function has returned.
    QMetaObject::invokeMethod(Shown, "accept", Qt::QueuedConnection);
  };
  QTimer::singleShot(0, Answer);
  EXPECT_EQ(Dialog.Execute(&Owner), Path);
  Round = 1;
  QTimer::singleShot(0, Answer);
  EXPECT_EQ(Dialog.Execute(&Owner), Path);
}

TEST_F(Form1Test, ALocaleChangeSwitchesTheDecimalSeparator) {
  Form->setLocale(QLocale(QLocale::German, QLocale::Germany));
  // The form handles the change within setLocale, so no events need to be processed first.
  EXPECT_EQ(DecimalSeparator(), ',');
  Type("Edit_radius", QStringLiteral("10,5"));
  Type("Edit_queries", QStringLiteral("0"));
  Click("Button1");
  EXPECT_TRUE(Lines("Memo3").value(0).startsWith(QStringLiteral("150,00\t")));
  // With the comma in force the point is refused, so the separator governs the reading of input as
  // well as the rows.
  Type("Edit_radius", QStringLiteral("10.5"));
  EXPECT_EQ(ClickExpectingErrors("Button1").Text, QStringLiteral("'10.5' is not a valid floating point value."));
  // The separator belongs to the whole process, not to the form; left at a comma, it would upset
  // later tests in this program.
  Form->setLocale(QLocale::c());
  EXPECT_EQ(DecimalSeparator(), '.');
}

// The batch's trials format their rows off the GUI thread: a locale change
// while they run takes effect once the batch is done.
TEST_F(Form1Test, ALocaleChangeDuringABatchSwitchesTheSeparatorAfterIt) {
  // Without a delay the progress shows even for a quick batch, and its appearance is the moment
  // during the run at which the locale is changed.
  Form->SetProgressAfter(std::chrono::milliseconds(0));
  Type("Edit1_random", QStringLiteral("4"));
  Type("Edit_queries", QStringLiteral("0"));
  Type("Edit_numtrials", QStringLiteral("20"));
  bool Changed = false;
  TWhenShown Change(QStringLiteral("BatchProgress"), [&](QWidget*) {
    Form->setLocale(QLocale(QLocale::German, QLocale::Germany));
    Changed = true;
    EXPECT_EQ(DecimalSeparator(), '.') << "not while the batch runs";
  });
  Click("Button1");
  // Without this the test could pass with the progress never shown and the locale never changed.
  ASSERT_TRUE(Changed);
  const QStringList Rows = Lines("Memo3");
  ASSERT_EQ(Rows.size(), 20);
  // All 20 rows have the point, including those finished after the change was asked for.
  for (const QString& Row : Rows) EXPECT_TRUE(Row.startsWith(QStringLiteral("150.00\t"))) << Row.left(20).toStdString();
  EXPECT_EQ(DecimalSeparator(), ',');
  Form->setLocale(QLocale::c());
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(Form1Test, F1AndTheMapsMenuShowTheVersionRevisionAndShortcuts) {
  // Both ways in: the shortcut the window takes, and the entry of the map's menu.
  auto* About = Form->findChild<QAction*>(QStringLiteral("AboutAction"));
  ASSERT_NE(About, nullptr);
  EXPECT_EQ(About->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_TRUE(Find<TImage>("Image1")->actions().contains(About));
  QString Text;
  // Set up before the action is triggered, because the box is read and closed from inside this
  // callback.
  TWhenShown Read(QLatin1String(AboutBoxName), [&](QWidget* Shown) {
    auto* Box = qobject_cast<QMessageBox*>(Shown);
    ASSERT_NE(Box, nullptr);
    Text = Box->text();
    // Queued, so that the box is closed from its event loop and not while it is still being shown.
    // With the box as context, the call is dropped if the box is destroyed first.
    QMetaObject::invokeMethod(Box, [Box] { Box->accept(); }, Qt::QueuedConnection);
  });
  About->trigger();
  EXPECT_TRUE(Text.startsWith(QString::fromStdString(VersionLine("talvenor")))) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("Ctrl+E"))) << Text.toStdString();
}

TEST_F(Form1Test, LongBatchShowsProgressAndCancelKeepsCompletedRows) {
  Form->SetProgressAfter(std::chrono::milliseconds(0));  // at once, however fast the trials run
  Type("Edit1_random", QStringLiteral("4"));
  Type("Edit_queries", QStringLiteral("0"));
  Type("Edit_numtrials", QStringLiteral("1000"));
  bool SawProgress = false;
  TWhenShown Cancel(QStringLiteral("BatchProgress"), [&](QWidget* Shown) {
    auto* Progress = qobject_cast<QProgressDialog*>(Shown);
    ASSERT_NE(Progress, nullptr);
    // Once the batch has set its text and goes on.
    QMetaObject::invokeMethod(
        Progress,
        [&, Progress] {
          SawProgress = true;
          EXPECT_TRUE(Progress->labelText().contains(QStringLiteral("of 1000")));
          Progress->cancel();
        },
        Qt::QueuedConnection);
  });
  Click("Button1");
  EXPECT_TRUE(SawProgress);
  const QStringList Rows = Lines("Memo3");
  // At least one row is kept, and fewer than the 1000 asked for, so the cancel ended the batch
  // early.
  EXPECT_GT(Rows.size(), 0);
  EXPECT_LT(Rows.size(), 1000);
  // With a fixed seed every trial of the batch gives the same row, so a damaged or half-written
  // one would stand out.
  for (const QString& Row : Rows) EXPECT_EQ(Row, Rows[0]);
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is built, so this has to come first.
  // A value already set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Has to exist before the first widget, and so before any test runs. Qt takes its own arguments
  // out of the list and leaves the rest to the test library.
  QApplication Application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
