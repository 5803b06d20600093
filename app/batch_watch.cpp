#include "app/batch_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QWidget>
#include <QWindow>

#include "app/caption.h"

namespace talvenor {
namespace {

// While a batch runs, the window is painted and its progress shown this often.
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

bool TBatchWatch::Update(int Done, int Total) {
  const qint64 Now = Clock.elapsed();
  if (Now - LastPolled < ProgressEveryMs && Done < Total) return !Stopped();
  LastPolled = Now;
  if (Now >= ProgressAfter.count()) ShowProgress(Done, Total);
  QCoreApplication::processEvents();
  return !Stopped();
}

bool TBatchWatch::eventFilter(QObject* Watched, QEvent* Event) {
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

bool TBatchWatch::Stopped() const { return CloseRequested || (Dialog && Dialog->wasCanceled()); }

void TBatchWatch::ShowProgress(int Done, int Total) {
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

}  // namespace talvenor
