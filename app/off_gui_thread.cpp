#include "app/off_gui_thread.h"

#include <QMetaObject>
#include <exception>
#include <thread>

namespace talvenor {

namespace {

void RunBeside(const std::function<void()>& Work, const std::function<void()>& Meanwhile,
               QEventLoop::ProcessEventsFlags Flags) {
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
  try {
    if (Meanwhile) Meanwhile();
  } catch (...) {
    Worker.join();
    throw;
  }
  Loop.exec(Flags);
  Worker.join();
  if (Error) std::rethrow_exception(Error);
}

}  // namespace

void RunOffGuiThread(const std::function<void()>& Work, QEventLoop::ProcessEventsFlags Flags) {
  RunBeside(Work, {}, Flags);
}

void RunOffGuiThread(const std::function<void()>& Work, const std::function<void()>& Meanwhile) {
  RunBeside(Work, Meanwhile, QEventLoop::ExcludeUserInputEvents);
}

}  // namespace talvenor
