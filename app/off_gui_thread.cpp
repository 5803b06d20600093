#include "app/off_gui_thread.h"

#include <QMetaObject>
#include <exception>
#include <thread>

namespace talvenor {

void RunOffGuiThread(const std::function<void()>& Work, QEventLoop::ProcessEventsFlags Flags) {
  QEventLoop Loop;
  std::exception_ptr Error;
  // The quit is queued to the loop's thread: it ends the loop even when the
  // work is done before the loop starts.
  std::thread Worker([&] {
    try {
      Work();
    } catch (...) {
      Error = std::current_exception();
    }
    QMetaObject::invokeMethod(&Loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  Loop.exec(Flags);
  Worker.join();
  if (Error) std::rethrow_exception(Error);
}

}  // namespace talvenor
