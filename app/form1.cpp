#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "app/canvas_image.h"
#include "app/caption.h"
#include "app/error_display.h"
#include "app/explorer_window.h"
#include "app/image_view.h"
#include "app/map_overlay.h"
#include "app/memo.h"
#include "drawing/bitmap_file.h"
#include "motion/track_report.h"
#include "trial/decimal_separator.h"
#include "trial/number_text.h"
#include "trial/trial_procedure.h"

namespace talvenor {
namespace {

const QRect WindowGeometry(3, 122, 1303, 545);  // the outer frame, laid out for 96 dpi
const QStringList FontFamilies = {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                  QStringLiteral("Arial"), QStringLiteral("Helvetica")};
constexpr int FormFontPixels = 11;
constexpr int ControlFontPixels = 13;
// While a batch runs, the window is painted and its progress shown this often.
constexpr qint64 ProgressEveryMs = 50;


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

template <typename TWidget>
TWidget* Place(TWidget* Widget, const char* Name, int Left, int Top, int Width, int Height) {
  Widget->setObjectName(QLatin1String(Name));
  Widget->setGeometry(Left, Top, Width, Height);
  return Widget;
}

// Runs beside a batch in the window's stead. Between trials it keeps the window
// painted and hears its close request, while no input reaches its controls;
// once the batch has run ProgressAfter it shows the progress, whose Cancel ends
// the batch after the current trial, as a close request does. The progress
// dialog is not modal: Qt would drop the window's close request under it.
class TBatchWatch : public QObject {
 public:
  TBatchWatch(QWidget* Owner, std::chrono::milliseconds ProgressAfter, bool& CloseRequested)
      : Owner(Owner), Window(Owner->windowHandle()), ProgressAfter(ProgressAfter), CloseRequested(CloseRequested) {
    if (Window) Window->installEventFilter(this);
    Clock.start();
  }
  ~TBatchWatch() override {
    if (Window) Window->removeEventFilter(this);
  }

  /// Whether the batch goes on after Done of Total trials.
  bool Update(int Done, int Total) {
    const qint64 Now = Clock.elapsed();
    if (Now - LastPolled < ProgressEveryMs && Done < Total) return !Stopped();
    LastPolled = Now;
    if (Now >= ProgressAfter.count()) ShowProgress(Done, Total);
    QCoreApplication::processEvents();
    return !Stopped();
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != Window) return false;
    switch (Event->type()) {
      case QEvent::Close:
        CloseRequested = true;
        Event->ignore();
        return true;
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::InputMethod:
        return true;
      default:
        return Event->isInputEvent();
    }
  }

 private:
  bool Stopped() const { return CloseRequested || (Dialog && Dialog->wasCanceled()); }

  void ShowProgress(int Done, int Total) {
    if (!Dialog) {
      Dialog = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancel"), 0, Total, Owner);
      Dialog->setObjectName(QStringLiteral("BatchProgress"));
      Dialog->setMinimumDuration(0);
      KeepCaptionEmpty(Dialog.get());
      Dialog->show();
    }
    Dialog->setLabelText(QStringLiteral("Trial %1 of %2").arg(Done).arg(Total));
    Dialog->setValue(Done);
  }

  QWidget* Owner;
  QPointer<QWindow> Window;
  std::chrono::milliseconds ProgressAfter;
  bool& CloseRequested;
  QElapsedTimer Clock;
  qint64 LastPolled = -ProgressEveryMs;
  std::unique_ptr<QProgressDialog> Dialog;
};

}  // namespace

TForm1::TForm1(std::unique_ptr<TSaveDialog> Dialog, QWidget* Parent) : QWidget(Parent), SaveDialog1(std::move(Dialog)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Talvenor V5.0"));
  setFont(FormFont());
  QPalette Colours = palette();
  Colours.setColor(QPalette::Window, Colours.color(QPalette::Button));  // the button face
  setPalette(Colours);
  setAutoFillBackground(true);
  setGeometry(WindowGeometry);
  CreateControls();
  MirrorControls();  // the edit boxes start with the model's defaults
  RefreshDecimalSeparatorFromLocale();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  const QFont Bold = ControlFont();
  auto MakeLabel = [&](const char* Name, int L, int T, int W, int H, const char* Caption) {
    auto* Label = Place(new QLabel(QString::fromLatin1(Caption), this), Name, L, T, W, H);
    Label->setFont(Bold);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return Label;
  };
  auto MakeButton = [&](const char* Name, int L, int T, int W, int H, const char* Caption, void (TForm1::*Handler)()) {
    auto* Button = Place(new QPushButton(QString::fromLatin1(Caption), this), Name, L, T, W, H);
    Button->setFont(Bold);
    Button->setAutoDefault(true);  // Return and Enter click the focused button, as Space does
    connect(Button, &QPushButton::clicked, this, Handler);
    return Button;
  };
  auto MakeEdit = [&](const char* Name, int L, int T, int W, int H) {
    auto* Edit = Place(new QLineEdit(this), Name, L, T, W, H);
    Edit->setFont(Bold);
    return Edit;
  };
  auto MakeMemo = [&](const char* Name, int L, int T, int W, int H) { return Place(new TMemo(this), Name, L, T, W, H); };

  // In the order of creation, which is also the tab order.
  Label1 = MakeLabel("Label1", 568, 32, 95, 16, "Query Radius");
  Label3 = MakeLabel("Label3", 568, 160, 183, 16, "Number of Objects (<=200)");
  Image1 = Place(new TImage(this), "Image1", 792, 8, 500, 500);
  Label6 = MakeLabel("Label6", 568, 8, 222, 16, "Simulates 100 x 100 Data Space");
  Label7 = MakeLabel("Label7", 568, 328, 116, 16, "Number of Trials");
  Label10 = MakeLabel("Label10", 696, 328, 79, 16, "Rand Seed");
  Image2 = Place(new TImage(this), "Image2", 8, 248, 369, 153);
  Cmd_start = MakeButton("Cmd_start", 160, 280, 209, 49, "Start", &TForm1::Cmd_startClick);
  Cmd_start->hide();
  Memo1 = MakeMemo("Memo1", 800, 288, 481, 209);
  Memo1->hide();
  Memo3 = MakeMemo("Memo3", 8, 8, 553, 233);
  Memo3->SetShowsNewLines(true);
  Memo4 = MakeMemo("Memo4", 1048, 16, 233, 265);
  Memo4->hide();
  Edit_radius = MakeEdit("Edit_radius", 568, 56, 121, 24);
  Edit_queries = MakeEdit("Edit_queries", 568, 184, 121, 24);
  Button1 = MakeButton("Button1", 568, 384, 209, 57, "Run Trials", &TForm1::Button1Click);
  ListBox1 = Place(new QListWidget(this), "ListBox1", 800, 16, 241, 265);
  ListBox1->setSortingEnabled(true);
  ListBox1->setEnabled(false);
  ListBox1->hide();
  Edit_numtrials = MakeEdit("Edit_numtrials", 568, 352, 121, 24);
  Button2 = MakeButton("Button2", 568, 448, 121, 57, "Clear", &TForm1::Button2Click);
  Memo2 = MakeMemo("Memo2", 8, 408, 369, 97);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->ShowLines(Legend);
  Memo2->setEnabled(false);
  Edit1_random = MakeEdit("Edit1_random", 696, 352, 81, 24);
  Button3 = MakeButton("Button3", 696, 448, 81, 57, "Save Pic", &TForm1::Button3Click);
  Memo5 = MakeMemo("Memo5", 384, 248, 137, 257);
  CheckBox1 = Place(new QCheckBox(QStringLiteral("Show Safe Region"), this), "CheckBox1", 568, 224, 209, 20);
  CheckBox1->setFont(Bold);
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { ShowSafeRegion(); });
  Label11 = MakeLabel("Label11", 568, 246, 220, 16, "");
  CheckBox2 = Place(new QCheckBox(QStringLiteral("Show Track"), this), "CheckBox2", 568, 270, 209, 20);
  CheckBox2->setFont(Bold);
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { ShowTrack(false); });
  Label12 = MakeLabel("Label12", 568, 292, 222, 32, "");
  Label12->setFont(FormFont());

  // The Explorer opens over the last trial from a shortcut and the map's menu,
  // so the layout keeps every control where it is.
  auto* Explore = new QAction(QStringLiteral("Explorer"), this);
  Explore->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  addAction(Explore);
  Image1->addAction(Explore);
  Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(Explore, &QAction::triggered, this, [this] { OpenExplorer(this, Model.LastTrial, Model.RandomState); });
}

void TForm1::ReadEditTexts() {
  Model.Edit1_random = Edit1_random->text().toStdString();
  Model.Edit_radius = Edit_radius->text().toStdString();
  Model.Edit_queries = Edit_queries->text().toStdString();
  Model.Edit_numtrials = Edit_numtrials->text().toStdString();
}

void TForm1::MirrorControls() {
  auto SetText = [](QLineEdit* Edit, const std::string& Text) {
    const QString Value = QString::fromStdString(Text);
    if (Edit->text() != Value) Edit->setText(Value);
  };
  SetText(Edit1_random, Model.Edit1_random);
  SetText(Edit_radius, Model.Edit_radius);
  SetText(Edit_queries, Model.Edit_queries);
  SetText(Edit_numtrials, Model.Edit_numtrials);
  Memo1->ShowLines(Model.Memo1);
  Memo3->ShowLines(Model.Memo3);
  Memo4->ShowLines(Model.Memo4);
  Memo5->ShowLines(Model.Memo5);
  ListBox1->clear();
  for (const std::string& Item : Model.ListBox1) ListBox1->addItem(QString::fromStdString(Item));
  Image1->SetPicture(CanvasImage(Model.Map));
  if (Model.Chart) Image2->SetPicture(CanvasImage(*Model.Chart));
  ShowSafeRegion();
}

void TForm1::ShowSafeRegion() {
  if (Model.LastTrial != RegionTrial) {
    RegionTrial = Model.LastTrial;
    Region.reset();
    if (RegionTrial) Region = ComputeSafeRegion(*RegionTrial);
  }
  Label11->setText(Region ? QStringLiteral("Area ") + QString::fromStdString(FormatFloat00(Region->Area)) : QString());
  if (!Region || !CheckBox1->isChecked()) {
    Image1->SetOverlay(RegionOverlayName, {});
    return;
  }
  Image1->SetOverlay(RegionOverlayName, SafeRegionOverlay(*Region, *RegionTrial));
}

template <typename TCommand>
bool TForm1::RunCommand(TCommand&& Command) {
  ReadEditTexts();
  try {
    Command();
  } catch (const std::exception& Error) {
    MirrorControls();
    ShowError(this, Error);
    return false;
  }
  MirrorControls();
  return true;
}

void TForm1::ShowTrack(bool TrialsRan) {
  if (TrialsRan) {
    TrackTrial = Model.LastTrial;
    TrackRandom = Model.RandomState;
    Track.reset();
  }
  if (CheckBox2->isChecked() && TrackTrial && !Track)
    Track = std::make_shared<const TTrack>(RunTrack(*TrackTrial, TrackRandom, TTrackSettings{}));
  if (!CheckBox2->isChecked() || !Track) {
    Image1->SetOverlay(TrackOverlayName, {});
    Label12->clear();
    return;
  }
  Label12->setText(QString::fromStdString(TrackContactsText(*Track)));
  Image1->SetOverlay(TrackOverlayName, TrackOverlay(Track));
}

void TForm1::ForgetSafeRegion() {
  RegionTrial = Model.LastTrial;
  Region.reset();
  ShowSafeRegion();
}

void TForm1::ForgetTrack() {
  TrackTrial.reset();
  Track.reset();
  ShowTrack(false);
}

void TForm1::FormCreate() {
  RunCommand([&] { talvenor::FormCreate(Model); });
}

// A failed trial leaves the map half drawn and the random source of another
// trial than the last completed one: no track then.
void TForm1::Cmd_startClick() {
  if (RunCommand([&] { talvenor::Cmd_startClick(Model); })) {
    ShowTrack(true);
  } else {
    ForgetTrack();
    ForgetSafeRegion();
  }
}

void TForm1::Button1Click() {
  const bool Done = RunCommand([&] {
    TBatchWatch Progress(this, ProgressAfter, CloseRequested);
    talvenor::Button1Click(Model, [&](int Done, int Total) { return Progress.Update(Done, Total); });
  });
  if (Done) {
    ShowTrack(true);
  } else {
    ForgetTrack();
    ForgetSafeRegion();
  }
  if (std::exchange(CloseRequested, false)) close();  // as asked during the batch; nothing is saved
}

void TForm1::Button2Click() {
  RunCommand([&] { talvenor::Button2Click(Model); });
  // The map is blank again: the region and the track it showed go with it.
  ForgetSafeRegion();
  ForgetTrack();
}

void TForm1::Button3Click() {
  RunCommand([&] {
    const std::optional<QString> Chosen = SaveDialog1->Execute(this);
    if (!Chosen) return;
    SaveBitmapFile(Model.Map, BitmapFileName(*Chosen).toStdString());
  });
}

void TForm1::RefreshDecimalSeparatorFromLocale() {
  SetDecimalSeparator(SeparatorOfDecimalPoint(locale().decimalPoint().toStdString()));
}

void TForm1::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::LocaleChange) RefreshDecimalSeparatorFromLocale();
  QWidget::changeEvent(Event);
}

void TForm1::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (OuterSizeApplied) return;
  OuterSizeApplied = true;
  // The frame is known only once the window is shown: fit the outer size to it.
  QTimer::singleShot(0, this, [this] {
    const QSize Frame = frameGeometry().size() - size();
    resize(WindowGeometry.size() - Frame);
    move(WindowGeometry.topLeft());
  });
}

}  // namespace talvenor
