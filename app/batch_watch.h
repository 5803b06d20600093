#pragma once
// Runs a batch off the GUI thread and watches it in the window's stead. The
// window stays painted and its close request is heard, while no input reaches
// its controls; once the batch has run ProgressAfter its progress shows, whose
// Cancel ends the batch after the current trial, as a close request does. The
// progress dialog is not modal: Qt would drop the window's close request under it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "procedure/trial_procedure.h"

class QProgressDialog;
class QWidget;
class QWindow;

namespace talvenor {

class TBatchWatch : public QObject {
 public:
  TBatchWatch(QWidget* Owner, std::chrono::milliseconds ProgressAfter, bool& CloseRequested);
  ~TBatchWatch() override;

  /// Runs Batch on a thread of its own, handing it the progress it reports to,
  /// and returns once it is done, rethrowing its error.
  void Run(const std::function<void(const TBatchProgress&)>& Batch);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  /// On the batch's thread: whether the batch goes on after Done of Total trials.
  bool Update(int Done, int Total);
  void ShowProgress(int Done, int Total);

  QWidget* Owner;
  QPointer<QWindow> Window;
  std::chrono::milliseconds ProgressAfter;
  bool& CloseRequested;
  /// Set on the GUI thread by a close request or Cancel, read by the batch after every trial.
  std::atomic<bool> StopAsked{false};
  QElapsedTimer Clock;
  qint64 LastPolled;  ///< on the batch's thread
  std::unique_ptr<QProgressDialog> Dialog;
};

}  // namespace talvenor
