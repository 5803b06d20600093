#include "app/batch_watch.h"

#include <QEvent>
#include <QMetaObject>
#include <QProgressDialog>
#include <QWidget>
#include <QWindow>

#include "app/caption.h"
#include "app/off_gui_thread.h"

namespace talvenor {
namespace {

// While a batch runs, its progress is shown this often.
constexpr qint64 ProgressEveryMs = 50;

}  // namespace

TBatchWatch::TBatchWatch(QWidget* Owner, std::chrono::milliseconds ProgressAfter, bool& CloseRequested)
    : Owner(Owner), Window(Owner->windowHandle()), ProgressAfter(ProgressAfter), CloseRequested(CloseRequested),
      LastPolled(-ProgressEveryMs) {
  if (Window) Window->installEventFilter(this);
  Clock.start();
}

TBatchWatch::~TBatchWatch() {
  if (Window) Window->removeEventFilter(this);
}

void TBatchWatch::Run(const std::function<void(const TBatchProgress&)>& Batch) {
  // Input flows, for the progress dialog; this watch keeps it from the window.
  RunOffGuiThread([&] { Batch([this](int Done, int Total) { return Update(Done, Total); }); }, QEventLoop::AllEvents);
}

bool TBatchWatch::Update(int Done, int Total) {
  if (StopAsked) return false;
  const qint64 Now = Clock.elapsed();
  if (Now - LastPolled < ProgressEveryMs && Done < Total) return true;
  LastPolled = Now;
  if (Now < ProgressAfter.count()) return true;
  // The progress is shown on the GUI thread, and the batch waits for it; then,
  // queued behind whatever its showing posted (a Cancel clicked as it appears),
  // for the GUI thread once more, so that such an answer ends the batch here.
  QMetaObject::invokeMethod(this, [&] { ShowProgress(Done, Total); }, Qt::BlockingQueuedConnection);
  QMetaObject::invokeMethod(this, [this] { if (Dialog && Dialog->wasCanceled()) StopAsked = true; },
                            Qt::BlockingQueuedConnection);
  return !StopAsked;
}

bool TBatchWatch::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != Window) return false;
  switch (Event->type()) {
    case QEvent::Close:
      CloseRequested = true;
      StopAsked = true;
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

void TBatchWatch::ShowProgress(int Done, int Total) {
  if (!Dialog) {
    Dialog = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancel"), 0, Total, Owner);
    Dialog->setObjectName(QStringLiteral("BatchProgress"));
    Dialog->setMinimumDuration(0);
    KeepCaptionEmpty(Dialog.get());
    connect(Dialog.get(), &QProgressDialog::canceled, this, [this] { StopAsked = true; });
    Dialog->show();
  }
  Dialog->setLabelText(QStringLiteral("Trial %1 of %2").arg(Done).arg(Total));
  Dialog->setValue(Done);
}

}  // namespace talvenor
