/*
 * Deletes the X11 name properties of untitled windows directly, over the xcb connection that Qt
 * itself uses. An event filter on the window does this once when installed and again on later
 * events.
 */
#include "app/caption.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace talvenor {
namespace {

xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name) {
  xcb_intern_atom_reply_t* Reply =
      xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, std::strlen(Name), Name), nullptr);
  if (Reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t Result = Reply->atom;
  // xcb hands the reply over to its caller, who must free it with free.
  std::free(Reply);
  return Result;
}

void RemoveNames(QWidget* Window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  // winId would force a native window into being, so a window without one is left for a later
  // event.
  if (!Window->windowTitle().isEmpty() || !Window->testAttribute(Qt::WA_WState_Created)) return;
  auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* Connection = X11 != nullptr ? X11->connection() : nullptr;
  if (Connection == nullptr) return;
  static const xcb_atom_t NetWmName = Atom(Connection, "_NET_WM_NAME");
  const auto Native = static_cast<xcb_window_t>(Window->winId());
  if (NetWmName != XCB_ATOM_NONE) xcb_delete_property(Connection, Native, NetWmName);
  xcb_delete_property(Connection, Native, XCB_ATOM_WM_NAME);
  // xcb only buffers the deletions until a flush.
  xcb_flush(Connection);
}

class TEmptyCaption : public QObject {
 public:
  explicit TEmptyCaption(QWidget* Window) : QObject(Window), Window(Window) {
    Window->installEventFilter(this);
    RemoveNames(Window);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == Window) {
      const QEvent::Type Type = Event->type();
      if (Type == QEvent::Show || Type == QEvent::WinIdChange || Type == QEvent::WindowTitleChange) RemoveNames(Window);
    }
    // The window still has to handle the event itself.
    return false;
  }

 private:
  QWidget* Window;
};

}  // namespace

// The filter is a child of Window, which deletes it.
void KeepCaptionEmpty(QWidget* Window) { new TEmptyCaption(Window); }

}  // namespace talvenor
