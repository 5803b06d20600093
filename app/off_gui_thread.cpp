#include "app/off_gui_thread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

namespace talvenor {

void RunOffGuiThread(const std::function<void()>& Work) {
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
  Loop.exec(QEventLoop::ExcludeUserInputEvents);
  Worker.join();
  if (Error) std::rethrow_exception(Error);
}

}  // namespace talvenor
