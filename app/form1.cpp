/*
 * Connects the main form's widgets to the trial procedures, which work on Model and not on the
 * widgets. A command goes through RunCommand: the edit texts are read into Model, the procedure
 * runs, Figures is told the outcome, and MirrorControls writes Model back to the widgets. Figures
 * keeps the last trial's region, cell and track; what is missing of them is computed off the GUI
 * thread and then shown by ShowFigures. Two flags carry a locale change or a close asked for
 * during a batch until the batch has ended.
 */
#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/about_box.h"
#include "app/batch_rows.h"
#include "app/batch_watch.h"
#include "app/canvas_image.h"
#include "app/caption.h"
#include "app/error_display.h"
#include "app/explorer_window.h"
#include "app/form1_layout.h"
#include "app/image_view.h"
#include "app/map_overlay.h"
#include "app/memo.h"
#include "app/off_gui_thread.h"
#include "drawing/bitmap_file.h"
#include "motion/track_report.h"
#include "trial/decimal_separator.h"
#include "trial/number_text.h"
#include "procedure/nearest_count.h"
#include "procedure/trial_procedure.h"

namespace talvenor {
namespace {

// Tried in this order; the first family installed is used.
const QStringList FontFamilies = {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                  QStringLiteral("Arial"), QStringLiteral("Helvetica")};
// Sizes are in pixels, not points, so the screen's DPI setting does not change how texts fit the
// fixed control rectangles.
constexpr int FormFontPixels = 11;
constexpr int ControlFontPixels = 13;


const TMemoLines Legend = {"QRad = Query Radius", "TDist = Travel Distance", "NObj = Number of Objects",
                           "LSP = Number of points for sampling travel", "NSReg = Number of Safe Regions"};

QFont FormFont() {
  QFont Font;
  Font.setFamilies(FontFamilies);
  Font.setPixelSize(FormFontPixels);
  return Font;
}

QFont ControlFont() {
  QFont Font = FormFont();
  Font.setPixelSize(ControlFontPixels);
  Font.setBold(true);
  return Font;
}

// Builds one control from its layout entry as a direct child of Form. The object name set here is
// what Built later searches for, so it must be set for a control to reach its member pointer.
QWidget* MakeControl(const TControlSpec& Spec, QWidget* Form, const QFont& Bold) {
  const QString Text = QString::fromLatin1(Spec.Text);
  QWidget* Widget = nullptr;
  switch (Spec.Kind) {
    case TControlKind::Label: {
      auto* Label = new QLabel(Text, Form);
      Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      Widget = Label;
      break;
    }
    case TControlKind::Button: {
      auto* Button = new QPushButton(Text, Form);
      Button->setAutoDefault(true);  // Return and Enter click the focused button, as Space does
      Widget = Button;
      break;
    }
    case TControlKind::Edit: Widget = new QLineEdit(Form); break;
    case TControlKind::Memo: Widget = new TMemo(Form); break;
    case TControlKind::Image: Widget = new TImage(Form); break;
    case TControlKind::ListBox: Widget = new QListWidget(Form); break;
    case TControlKind::CheckBox: Widget = new QCheckBox(Text, Form); break;
  }
  // Captions and typed texts are bold; the memos, lists and images keep the form's font.
  if (Spec.Kind == TControlKind::Label || Spec.Kind == TControlKind::Button || Spec.Kind == TControlKind::Edit ||
      Spec.Kind == TControlKind::CheckBox)
    Widget->setFont(Bold);
  Widget->setObjectName(QLatin1String(Spec.Name));
  Widget->setGeometry(Spec.Geometry);
  // An explicit hide is needed: a child that was never hidden would appear together with the form.
  if (!Spec.Visible) Widget->hide();
  Widget->setEnabled(Spec.Enabled);
  return Widget;
}

template <typename TWidget>
TWidget* Built(const QWidget* Form, const char* Name) {
  // Gives null when no direct child has both this name and this type, so a name or kind changed in
  // the layout must be changed in CreateControls as well.
  return Form->findChild<TWidget*>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
}

}  // namespace

TForm1::TForm1(std::unique_ptr<TSaveDialog> Dialog, QWidget* Parent) : QWidget(Parent), SaveDialog1(std::move(Dialog)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Talvenor V5.0"));
  setFont(FormFont());
  QPalette Colours = palette();
  Colours.setColor(QPalette::Window, Colours.color(QPalette::Button));  // the button face
  setPalette(Colours);
  setAutoFillBackground(true);
  setGeometry(Form1Geometry);
  CreateControls();
  // Must come before FormCreate, which runs as a command and so reads the edit boxes into the
  // model first; still empty boxes would overwrite the defaults.
  MirrorControls();  // the edit boxes start with the model's defaults
  RefreshDecimalSeparatorFromLocale();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  const QFont Bold = ControlFont();
  // Creates the controls in the layout's order, which is also their stacking and default tab
  // order. The member pointers below are looked up afterwards.
  for (const TControlSpec& Spec : Form1Layout()) MakeControl(Spec, this, Bold);
  Label1 = Built<QLabel>(this, "Label1");
  Label3 = Built<QLabel>(this, "Label3");
  Image1 = Built<TImage>(this, "Image1");
  Label6 = Built<QLabel>(this, "Label6");
  Label7 = Built<QLabel>(this, "Label7");
  Label10 = Built<QLabel>(this, "Label10");
  Image2 = Built<TImage>(this, "Image2");
  Cmd_start = Built<QPushButton>(this, "Cmd_start");
  Memo1 = Built<TMemo>(this, "Memo1");
  Memo3 = Built<TMemo>(this, "Memo3");
  Memo4 = Built<TMemo>(this, "Memo4");
  Edit_radius = Built<QLineEdit>(this, "Edit_radius");
  Edit_queries = Built<QLineEdit>(this, "Edit_queries");
  Button1 = Built<QPushButton>(this, "Button1");
  ListBox1 = Built<QListWidget>(this, "ListBox1");
  Edit_numtrials = Built<QLineEdit>(this, "Edit_numtrials");
  Button2 = Built<QPushButton>(this, "Button2");
  Memo2 = Built<TMemo>(this, "Memo2");
  Edit1_random = Built<QLineEdit>(this, "Edit1_random");
  Button3 = Built<QPushButton>(this, "Button3");
  Memo5 = Built<TMemo>(this, "Memo5");
  CheckBox1 = Built<QCheckBox>(this, "CheckBox1");
  Label11 = Built<QLabel>(this, "Label11");
  CheckBox2 = Built<QCheckBox>(this, "CheckBox2");
  Label12 = Built<QLabel>(this, "Label12");
  CheckBox3 = Built<QCheckBox>(this, "CheckBox3");
  Edit_knn = Built<QLineEdit>(this, "Edit_knn");

  connect(Cmd_start, &QPushButton::clicked, this, &TForm1::Cmd_startClick);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { ShowFigures(); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { ShowFigures(); });
  Memo3->SetShowsNewLines(true);
  ListBox1->setSortingEnabled(true);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->ShowLines(Legend);
  // Replaces the bold font MakeControl gives labels, as this one takes the track's contacts text.
  Label12->setFont(FormFont());
  // K is typed for the kNN query only, and the radius read for the range query only.
  connect(CheckBox3, &QCheckBox::toggled, this, [this](bool Nearest) {
    Edit_knn->setEnabled(Nearest);
    Edit_radius->setEnabled(!Nearest);
  });

  // The Explorer opens over the last trial from a shortcut and the map's menu,
  // so the layout keeps every control where it is.
  auto* Explore = new QAction(QStringLiteral("Explorer"), this);
  Explore->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  addAction(Explore);
  Image1->addAction(Explore);
  Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
  // LastTrial is read when the action is triggered, not now. It is null until a trial has run, and
  // OpenExplorer then makes a trial of its own.
  connect(Explore, &QAction::triggered, this, [this] { OpenExplorer(this, Model.LastTrial, Model.RandomState); });
  auto* About = new QAction(QStringLiteral("About"), this);
  About->setObjectName(QStringLiteral("AboutAction"));
  About->setShortcut(QKeySequence(Qt::Key_F1));
  addAction(About);
  // Puts the entry in the map's context menu too, which lists the actions of Image1.
  Image1->addAction(About);
  connect(About, &QAction::triggered, this, [this] { ShowAboutBox(this); });
}

// The opposite direction of MirrorControls. RunCommand calls it first, so a procedure sees what is
// typed at that moment.
void TForm1::ReadEditTexts() {
  Model.Edit1_random = Edit1_random->text().toStdString();
  Model.Edit_radius = Edit_radius->text().toStdString();
  Model.Edit_queries = Edit_queries->text().toStdString();
  Model.Edit_numtrials = Edit_numtrials->text().toStdString();
  Model.Edit_knn = Edit_knn->text().toStdString();
}

void TForm1::MirrorControls() {
  // The widgets take the model's texts and pictures while the trial's figures
  // are computed; the rows memo of a long batch takes as long as they do.
  ComputeFiguresWhile([this] {
    auto SetText = [](QLineEdit* Edit, const std::string& Text) {
      const QString Value = QString::fromStdString(Text);
      // Setting an equal text would still move the cursor to the end and clear the undo history,
      // so an unchanged box is left alone.
      if (Edit->text() != Value) Edit->setText(Value);
    };
    SetText(Edit1_random, Model.Edit1_random);
    SetText(Edit_radius, Model.Edit_radius);
    SetText(Edit_queries, Model.Edit_queries);
    SetText(Edit_numtrials, Model.Edit_numtrials);
    SetText(Edit_knn, Model.Edit_knn);
    Memo1->ShowLines(Model.Memo1);
    Memo3->ShowLines(Model.Memo3);
    Memo4->ShowLines(Model.Memo4);
    Memo5->ShowLines(Model.Memo5);
    ListBox1->clear();
    for (const std::string& Item : Model.ListBox1) ListBox1->addItem(QString::fromStdString(Item));
    Image1->SetPicture(CanvasImage(Model.Map, Image1->TakePicture()));
    // Without a chart in the model, Image2 keeps the picture it has.
    if (Model.Chart) Image2->SetPicture(CanvasImage(*Model.Chart, Image2->TakePicture()));
  });
  ShowFigures();
}

// Finds out which figures are missing, computes them on another thread and runs Meanwhile
// alongside. Meanwhile may be empty.
void TForm1::ComputeFiguresWhile(const std::function<void()>& Meanwhile) {
  // The area shows whenever there is a region; the track only when asked for.
  const TFigureJob Job = Figures.Missing(true, CheckBox2->isChecked());
  if (Job.Empty()) {
    // The work meant to run alongside must be done even when no figure is missing, or
    // MirrorControls would leave the widgets stale.
    if (Meanwhile) Meanwhile();
    return;
  }
  TComputedFigures Computed;
  // Job and Computed are locals used by the other thread, so this relies on RunOffGuiThread
  // returning after the computation has ended. Accept then stores the result back on the GUI
  // thread.
  RunOffGuiThread([&] { Computed = ComputeFigures(Job); }, Meanwhile);
  Figures.Accept(Job, std::move(Computed));
}

// Runs Command between reading and mirroring the widgets, and returns whether it finished without
// an exception. Settle must come before MirrorControls, which already computes and shows figures
// for whatever trial Figures holds by then. After a failure the widgets are mirrored as well,
// since the command may have changed part of the model before it threw; the error is shown last,
// over an up-to-date form.
template <typename TCommand>
bool TForm1::RunCommand(TCommand&& Command, const std::function<void(bool Done)>& Settle) {
  ReadEditTexts();
  try {
    Command();
  } catch (const std::exception& Error) {
    if (Settle) Settle(false);
    MirrorControls();
    ShowError(this, Error);
    return false;
  }
  if (Settle) Settle(true);
  MirrorControls();
  return true;
}

// A RunCommand that also tells Figures about the trial: after success it gets the new last trial
// and the random state that trial left, from which the track is drawn; after an exception the old
// figures are dropped, as they may no longer fit the map.
template <typename TCommand>
bool TForm1::RunTrials(TCommand&& Command) {
  return RunCommand(std::forward<TCommand>(Command), [this](bool Done) {
    if (Done) {
      Figures.TrialsRan(Model.LastTrial, Model.RandomState);
    } else {
      Figures.Forget();
    }
  });
}

bool TForm1::CheckBox2Checked() const { return CheckBox2 != nullptr && CheckBox2->isChecked(); }

// Settles which query the next trials ask: a count for the nearest query, or 0 for the range
// query. It is a command of its own without a Settle, so a K that cannot be read shows an error
// and returns false while the last trial's figures stay.
bool TForm1::ReadQuery() {
  return RunCommand([&] {
    Model.NearestCount =
        CheckBox3->isChecked() ? ReadNearestCountText(Model.Edit_knn, Model.Edit_queries) : 0;
  });
}

// Shows the figures as the check boxes ask. It is called after each mirroring and when CheckBox1
// or CheckBox2 is toggled, so a track first asked for by a click is computed here.
void TForm1::ShowFigures() {
  ComputeFiguresWhile({});
  const std::optional<double> Area = Figures.RegionArea();
  // A trial beyond the exact region's bounds shows why it has none.
  const QString Refusal = QString::fromStdString(Figures.Refusal());
  // Three cases: an area is shown with its number, a refusal as "No exact area" with the reason in
  // the tool tip, and with neither the label is empty.
  Label11->setText(Area ? QStringLiteral("Area ") + QString::fromStdString(FormatFloat00(*Area))
                        : Refusal.isEmpty() ? QString() : QStringLiteral("No exact area"));
  Label11->setToolTip(Refusal);
  TOverlayPainter RegionPainter;
  if (CheckBox1->isChecked() && Figures.Region()) RegionPainter = SafeRegionOverlay(*Figures.Region(), *Figures.Trial());
  // A nearest cell takes the place of a region under the same overlay name. With the box unchecked
  // or neither present, the painter stays empty and so replaces the one set before.
  if (CheckBox1->isChecked() && Figures.Cell()) RegionPainter = NearestCellOverlay(*Figures.Cell(), *Figures.Trial());
  Image1->SetOverlay(RegionOverlayName, RegionPainter);
  const std::shared_ptr<const TTrack> Track = CheckBox2->isChecked() ? Figures.Track() : nullptr;
  Label12->setText(Track ? QString::fromStdString(TrackContactsText(*Track)) : QString());
  Image1->SetOverlay(TrackOverlayName, Track ? TrackOverlay(Track) : TOverlayPainter());
}

void TForm1::FormCreate() {
  RunCommand([&] { talvenor::FormCreate(Model); });
}

void TForm1::Cmd_startClick() {
  // Stops before RunTrials, whose failure path would forget the figures of the last trial.
  if (!ReadQuery()) return;
  RunTrials([&] { talvenor::Cmd_startClick(Model); });
}

// Runs a batch under a TBatchWatch, offering the rows memo its new lines as trials finish and
// passing the watch's answer on progress back to the batch.
void TForm1::Button1Click() {
  if (!ReadQuery()) return;
  RunTrials([&] {
    TBatchWatch Watch(this, ProgressAfter, CloseRequested);
    // Takes the number of rows the memo's model has before the batch adds its own.
    TBatchRows Rows(Memo3, Model.Memo3.size());
    // Both ways out of the batch must call this. It ends the ban on separator changes and applies
    // one that was put off; exchange clears the flag, so it is applied once.
    const auto Ended = [this] {
      BatchRunning = false;
      if (std::exchange(LocaleChangedDuringBatch, false)) RefreshDecimalSeparatorFromLocale();
    };
    BatchRunning = true;
    try {
      Watch.Run([&](const TBatchProgress& Progress) {
        talvenor::Button1Click(Model, [&](int Done, int Total) {
          Rows.Offer(Model.Memo3);
          return Progress(Done, Total);
        });
      });
      Rows.Finish(Model.Memo3);
    } catch (...) {
      Ended();
      // Passed on so that RunCommand reports the error and RunTrials forgets the figures.
      // Rows.Finish is skipped here, but MirrorControls shows the whole memo afterwards.
      throw;
    }
    Ended();
  });
  // Waits until RunTrials has returned, so the watch and the rows are gone and the results
  // mirrored before the form closes. Clearing the flag keeps a later batch from closing the form
  // again.
  if (std::exchange(CloseRequested, false)) close();  // as asked during the batch; nothing is saved
}

void TForm1::Button2Click() {
  // The map is blank again: the region and the track it showed go with it.
  RunCommand([&] { talvenor::Button2Click(Model); }, [this](bool) { Figures.Forget(); });
}

void TForm1::Button3Click() {
  RunCommand([&] {
    const std::optional<QString> Chosen = SaveDialog1->Execute(this);
    // A cancelled dialog ends the command normally, with no file written and no error shown.
    if (!Chosen) return;
    SaveBitmapFile(Model.Map, BitmapFileName(*Chosen).toStdString());
  });
}

void TForm1::RefreshDecimalSeparatorFromLocale() {
  SetDecimalSeparator(SeparatorOfDecimalPoint(locale().decimalPoint().toStdString()));
}

// During a batch a locale change is just noted. Several changes need one flag, because the refresh
// afterwards reads the locale in force by then.
void TForm1::changeEvent(QEvent* Event) {
  // The batch's trials read the separator on their own thread: it changes between batches.
  if (Event->type() == QEvent::LocaleChange) {
    if (BatchRunning) {
      LocaleChangedDuringBatch = true;
    } else {
      RefreshDecimalSeparatorFromLocale();
    }
  }
  QWidget::changeEvent(Event);
}

// Applies the form's outer size once; when the form is hidden and shown again, it keeps the size
// and place the user gave it.
void TForm1::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (OuterSizeApplied) return;
  OuterSizeApplied = true;
  // The frame is known only once the window is shown: fit the outer size to it.
  QTimer::singleShot(0, this, [this] {
    // The frame is what the window adds around the client area. If it adds 16 by 39 pixels and the
    // wanted outer size is 800 by 600, the client area becomes 784 by 561. The move below places
    // the frame's corner, not the client area's.
    const QSize Frame = frameGeometry().size() - size();
    resize(Form1Geometry.size() - Frame);
    move(Form1Geometry.topLeft());
  });
}

}  // namespace talvenor
