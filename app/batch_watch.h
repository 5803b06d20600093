#pragma once
// Runs beside a batch in the window's stead. Between trials it keeps the window
// painted and hears its close request, while no input reaches its controls;
// once the batch has run ProgressAfter it shows the progress, whose Cancel ends
// the batch after the current trial, as a close request does. The progress
// dialog is not modal: Qt would drop the window's close request under it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

class QProgressDialog;
class QWidget;
class QWindow;

namespace talvenor {

class TBatchWatch : public QObject {
 public:
  TBatchWatch(QWidget* Owner, std::chrono::milliseconds ProgressAfter, bool& CloseRequested);
  ~TBatchWatch() override;

  /// Whether the batch goes on after Done of Total trials.
  bool Update(int Done, int Total);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool Stopped() const;
  void ShowProgress(int Done, int Total);

  QWidget* Owner;
  QPointer<QWindow> Window;
  std::chrono::milliseconds ProgressAfter;
  bool& CloseRequested;
  QElapsedTimer Clock;
  qint64 LastPolled;
  std::unique_ptr<QProgressDialog> Dialog;
};

}  // namespace talvenor
