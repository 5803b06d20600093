// The window under a real X server, as x11_session.sh starts it (Xvfb with the
// Openbox window manager): the captions the window manager reads, the keys of
// a keyboard user, the memos' view and focus, a close request from the window
// manager during a batch, and the window program without a display.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <future>
#include <thread>

#include "app/application.h"
#include "app/form1.h"
#include "app/memo.h"
#include "tests/app/form1_fixture.h"

namespace talvenor {
namespace {

using namespace std::chrono_literals;

// xprop's line for one property of a window: `_NET_WM_NAME = "text"`, or
// `WM_NAME:  not found.` when the window has none.
QString XpropLine(QWidget* Window, const char* Property) {
  QProcess Xprop;
  Xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(Window->winId()),
                                        QStringLiteral("-notype"), QLatin1String(Property)});
  EXPECT_TRUE(Xprop.waitForFinished(5000));
  return QString::fromUtf8(Xprop.readAllStandardOutput()).trimmed();
}

// Whether a window manager reading that property finds a name in it.
bool CarriesAName(const QString& XpropLine) {
  const qsizetype Equals = XpropLine.indexOf(QLatin1Char('='));
  if (Equals < 0) return false;  // not found
  QString Value = XpropLine.mid(Equals + 1).trimmed();
  if (Value.startsWith(QLatin1Char('"')) && Value.endsWith(QLatin1Char('"'))) Value = Value.mid(1, Value.size() - 2);
  return !Value.isEmpty();
}

// Presses and releases a key (an X keysym name) in the window that has the
// keyboard focus, through the X server.
void Press(const char* Key) {
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(Key)}), 0);
}

// Asks the window manager to close Window, as a taskbar does; the manager
// passes it on as the window's close button would.
void AskWindowManagerToClose(xcb_window_t Window) {
  xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(Connection), 0);
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
  const char* Name = "_NET_CLOSE_WINDOW";
  xcb_intern_atom_reply_t* Atom =
      xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, std::strlen(Name), Name), nullptr);
  ASSERT_NE(Atom, nullptr);
  xcb_client_message_event_t Message{};
  Message.response_type = XCB_CLIENT_MESSAGE;
  Message.format = 32;
  Message.window = Window;
  Message.type = Atom->atom;
  Message.data.data32[0] = XCB_CURRENT_TIME;
  Message.data.data32[1] = 2;  // asked by a pager or taskbar: the user
  std::free(Atom);
  xcb_send_event(Connection, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&Message));
  // A round trip: the server has taken the request before the connection goes.
  std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
  xcb_disconnect(Connection);
}

// Calls Then whenever Target is sent an event of that type, before its own
// filters see it, while it lives.
class TWhenEvent : public QObject {
 public:
  TWhenEvent(QObject* Target, QEvent::Type Type, std::function<void()> Then)
      : Target(Target), Type(Type), Then(std::move(Then)) {
    qApp->installEventFilter(this);
  }
  ~TWhenEvent() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == Target && Event->type() == Type) Then();
    return false;
  }

 private:
  QObject* Target;
  QEvent::Type Type;
  std::function<void()> Then;
};

class Form1X11Test : public TForm1Fixture {
 protected:
  Form1X11Test() {
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get())) << "the window manager activates the window";
  }

  int RowCount() const { return Find<TMemo>("Memo3")->document()->blockCount() - 1; }  // each row ends in a line feed

  void TypeLongBatch() {
    Type("Edit1_random", QStringLiteral("4"));
    Type("Edit_queries", QStringLiteral("0"));
    Type("Edit_numtrials", QStringLiteral("1000"));
  }

  // Runs While when the batch's progress first counts a trial, with the
  // progress shown at once. The batch waits for the progress it reports to
  // be shown, so it stays at that trial until While returns, however fast
  // its trials are.
  void WhenTheBatchHasCounted(std::function<void(QProgressDialog*)> While) {
    Form->SetProgressAfter(0ms);
    Watch = std::make_unique<TWhenShown>(QStringLiteral("BatchProgress"), [this, While](QWidget* Shown) {
      auto* Progress = qobject_cast<QProgressDialog*>(Shown);
      ASSERT_NE(Progress, nullptr);
      auto* Bar = Progress->findChild<QProgressBar*>();
      ASSERT_NE(Bar, nullptr);
      QObject::connect(Bar, &QProgressBar::valueChanged, Bar, [this, While, Progress](int Done) {
        if (Done == 0 || std::exchange(Counted, true)) return;
        While(Progress);
      });
    });
  }

  std::unique_ptr<TWhenShown> Watch;
  bool Counted = false;

};

// The names a window manager reads for a box or dialog, once the X server has
// exposed it.
struct TCaptions {
  QString NetName, WmName;
  int Seen = 0;
};

void ReadCaptions(QWidget* Shown, TCaptions& Captions) {
  ++Captions.Seen;
  EXPECT_TRUE(QTest::qWaitForWindowExposed(Shown));
  Captions.NetName = XpropLine(Shown, "_NET_WM_NAME");
  Captions.WmName = XpropLine(Shown, "WM_NAME");
}

TEST_F(Form1X11Test, TheErrorBoxCarriesNoCaption) {
  EXPECT_EQ(XpropLine(Form.get(), "_NET_WM_NAME"), QStringLiteral("_NET_WM_NAME = \"Talvenor V5.0\""));
  Type("Edit_radius", QString());
  TCaptions Box;
  // Once the box runs its own loop.
  TWhenShown Answer(QStringLiteral("ErrorBox"), [&](QWidget* Shown) {
    QMetaObject::invokeMethod(
        Shown,
        [&, Shown] {
          ReadCaptions(Shown, Box);
          qobject_cast<QMessageBox*>(Shown)->button(QMessageBox::Ok)->click();
        },
        Qt::QueuedConnection);
  });
  Click("Button1");
  ASSERT_EQ(Box.Seen, 1);
  EXPECT_FALSE(CarriesAName(Box.NetName)) << Box.NetName.toStdString();
  EXPECT_FALSE(CarriesAName(Box.WmName)) << Box.WmName.toStdString();
}

TEST_F(Form1X11Test, TheProgressDialogCarriesNoCaption) {
  TypeLongBatch();
  TCaptions Progress;
  WhenTheBatchHasCounted([&](QProgressDialog* Shown) {
    ReadCaptions(Shown, Progress);
    Shown->cancel();
  });
  Click("Button1");
  ASSERT_EQ(Progress.Seen, 1);
  EXPECT_FALSE(CarriesAName(Progress.NetName)) << Progress.NetName.toStdString();
  EXPECT_FALSE(CarriesAName(Progress.WmName)) << Progress.WmName.toStdString();
}

TEST_F(Form1X11Test, ReturnEnterAndSpaceClickTheFocusedButton) {
  Type("Edit1_random", QStringLiteral("1"));
  Type("Edit_queries", QStringLiteral("5"));
  for (const char* Key : {"Return", "KP_Enter", "space"}) {
    SCOPED_TRACE(Key);
    struct TCase {
      const char* Button;
      std::function<bool()> Clicked;
    };
    const int Rows = RowCount();
    const int Saves = StandIn->Shown;
    const TCase Cases[] = {
        {"Button1", [&] { return RowCount() == Rows + 1; }},          // Run Trials adds a row
        {"Button3", [&] { return StandIn->Shown == Saves + 1; }},  // Save Pic asks for a name
        {"Button2", [&] { return RowCount() == 0; }},                 // Clear empties the rows
    };
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(Case.Button);
      auto* Button = Find<QPushButton>(Case.Button);
      Button->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(QTest::qWaitFor([&] { return Button->hasFocus(); }));
      Press(Key);
      EXPECT_TRUE(QTest::qWaitFor(Case.Clicked, 2000));
    }
  }
}

TEST_F(Form1X11Test, Memo3ShowsItsLastRowAfterABatchAndAfterATrial) {
  auto* Memo3 = Find<TMemo>("Memo3");
  auto ShowsTheLastRow = [&] {
    QApplication::processEvents();
    const QScrollBar* Bar = Memo3->verticalScrollBar();
    EXPECT_GT(Bar->maximum(), 0) << "the rows overflow the memo";
    EXPECT_EQ(Bar->value(), Bar->maximum()) << "the scroll bar at the bottom";
    QTextCursor EndOfLastRow(Memo3->document()->lastBlock().previous());
    EndOfLastRow.movePosition(QTextCursor::EndOfBlock);
    EXPECT_TRUE(Memo3->viewport()->rect().contains(Memo3->cursorRect(EndOfLastRow))) << "the last row in view";
  };
  Type("Edit1_random", QStringLiteral("1"));
  Type("Edit_queries", QStringLiteral("5"));
  Type("Edit_numtrials", QStringLiteral("30"));
  Click("Button1");
  ASSERT_EQ(RowCount(), 30);
  ShowsTheLastRow();
  Type("Edit_numtrials", QStringLiteral("1"));
  Click("Button1");
  ASSERT_EQ(RowCount(), 31);
  ShowsTheLastRow();
}

TEST_F(Form1X11Test, MemosShowTheFocusAndHideASelectionWithoutIt) {
  const int FlashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);  // a steady caret, so that one picture shows it
  Type("Edit1_random", QStringLiteral("1"));
  Type("Edit_queries", QStringLiteral("5"));
  Click("Button1");
  auto* Memo5 = Find<TMemo>("Memo5");
  auto Picture = [&] {
    QApplication::processEvents();
    return Memo5->viewport()->grab().toImage();
  };
  auto Select = [&](bool All) {
    QTextCursor Cursor = Memo5->textCursor();
    Cursor.movePosition(QTextCursor::Start);
    if (All) Cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 3);
    Memo5->setTextCursor(Cursor);
  };
  Find<QPushButton>("Button3")->setFocus(Qt::TabFocusReason);
  Press("Tab");  // Save Pic, then Memo5
  ASSERT_TRUE(QTest::qWaitFor([&] { return Memo5->hasFocus(); }));
  const QImage Focused = Picture();
  Press("Tab");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Memo5->hasFocus(); }));
  const QImage Unfocused = Picture();
  EXPECT_NE(Focused, Unfocused) << "a caret shows where the focus is";

  Select(true);
  EXPECT_EQ(Picture(), Unfocused) << "a selection without the focus is not painted";
  Memo5->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Memo5->hasFocus(); }));
  EXPECT_NE(Picture(), Focused) << "with the focus the selection shows";
  QApplication::setCursorFlashTime(FlashTime);
}

TEST_F(Form1X11Test, AWindowManagerCloseDuringABatchEndsItAndClosesTheWindow) {
  TypeLongBatch();
  const auto Window = static_cast<xcb_window_t>(Form->winId());
  const QPoint SavePic = Find<QPushButton>("Button3")->mapToGlobal(QPoint(40, 28));
  std::atomic<std::int64_t> AskedAtMs{-1};
  std::int64_t EndedAtMs = -1;
  QElapsedTimer Clock;
  Clock.start();
  // Once the batch's progress counts a trial: a click on Save Pic, which the window
  // must not take, then the close request; the batch is held until the window
  // has the request. The click reaches the window before the window manager
  // can pass the request on.
  std::promise<void> FirstRow;
  bool CloseArrived = false;
  TWhenEvent CloseSeen(Form->windowHandle(), QEvent::Close, [&] { CloseArrived = true; });
  WhenTheBatchHasCounted([&](QProgressDialog*) {
    FirstRow.set_value();
    EXPECT_TRUE(QTest::qWaitFor([&] { return CloseArrived; }, 30000));
  });
  std::thread User([&, Running = FirstRow.get_future()] {
    Running.wait();
    std::system(
        ("xdotool mousemove " + std::to_string(SavePic.x()) + " " + std::to_string(SavePic.y()) + " click 1").c_str());
    AskedAtMs = Clock.elapsed();
    AskWindowManagerToClose(Window);
  });
  // The program's event loop, which ends when its last window closes.
  bool TimedOut = false;
  QTimer::singleShot(0, Form.get(), [&] {
    Click("Button1");
    EndedAtMs = Clock.elapsed();
  });
  QTimer::singleShot(60000, qApp, [&] {
    TimedOut = true;
    QCoreApplication::quit();
  });
  QApplication::exec();
  User.join();
  EXPECT_FALSE(TimedOut) << "the program ends";
  EXPECT_FALSE(Form->isVisible()) << "the window closes";
  ASSERT_GT(AskedAtMs.load(), 0);
  EXPECT_LT(EndedAtMs - AskedAtMs.load(), 2000) << "the batch ends after its running trial";
  EXPECT_GT(RowCount(), 0) << "the trials completed before the request keep their rows";
  EXPECT_LT(RowCount(), 1000);
  EXPECT_EQ(StandIn->Shown, 0) << "input waits out the batch";
}

// The window program run with Environment, Arguments added: its exit status
// and standard error, or nullopt while it still runs after WaitMs.
struct TRun {
  int Status = -1;
  QString Err;
};
std::optional<TRun> RunWindowProgram(const std::vector<std::pair<const char*, QString>>& Environment,
                                     const QStringList& Arguments, int WaitMs) {
  QProcessEnvironment Variables = QProcessEnvironment::systemEnvironment();
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
    Variables.remove(QLatin1String(Name));
  for (const auto& [Name, Value] : Environment) Variables.insert(QLatin1String(Name), Value);
  QProcess Program;
  Program.setProcessEnvironment(Variables);
  Program.start(QStringLiteral(TALVENOR_WINDOW_PROGRAM), Arguments);
  if (!Program.waitForFinished(WaitMs)) {
    Program.kill();
    Program.waitForFinished();
    return std::nullopt;
  }
  return TRun{Program.exitStatus() == QProcess::NormalExit ? Program.exitCode() : -1,
              QString::fromUtf8(Program.readAllStandardError())};
}

// A display number that no X server here serves.
QString FreeDisplay() {
  for (int Number = 900;; ++Number)
    if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(Number)) &&
        !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(Number)))
      return QStringLiteral(":%1").arg(Number);
}

TEST(WindowProgram, WithoutADisplaySaysSoAndExitsOne) {
  const QString Unserved = FreeDisplay();
  const std::vector<std::pair<std::vector<std::pair<const char*, QString>>, QStringList>> Cases = {
      {{}, {}},
      {{{"DISPLAY", Unserved}}, {}},
      {{{"QT_QPA_PLATFORM", QStringLiteral("xcb")}}, {}},
      {{{"DISPLAY", QString::fromLocal8Bit(qgetenv("DISPLAY"))}}, {QStringLiteral("-display"), Unserved}},
      {{{"QT_QPA_PLATFORM", QStringLiteral("offscreen")}}, {QStringLiteral("-platform"), QStringLiteral("xcb")}},
  };
  for (const auto& [Environment, Arguments] : Cases) {
    SCOPED_TRACE(Arguments.join(QLatin1Char(' ')).toStdString() + " " +
                 (Environment.empty() ? std::string() : Environment[0].first));
    const std::optional<TRun> Run = RunWindowProgram(Environment, Arguments, 20000);
    ASSERT_TRUE(Run.has_value());
    EXPECT_EQ(Run->Status, 1);
    EXPECT_EQ(Run->Err.toStdString(), NoDisplayMessage);
  }
}

TEST(WindowProgram, OnTheOffscreenPlatformNeedsNoDisplay) {
  EXPECT_FALSE(RunWindowProgram({{"QT_QPA_PLATFORM", QStringLiteral("offscreen")}}, {}, 1500).has_value())
      << "it runs until it is closed";
}

}  // namespace
}  // namespace talvenor

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");  // the X server of the session, whatever the other window tests use
  QApplication Application(argc, argv);
  QGuiApplication::setApplicationDisplayName(QString());  // as the window program does
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
