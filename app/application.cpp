#include "app/application.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace talvenor {
namespace {

std::string Environment(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value != nullptr ? Value : "";
}

// The value of Qt's command-line option Name ("-platform" or "-display", also
// with two dashes), the last one given; Fallback without one.
std::string OptionValue(int argc, char** argv, std::string_view Name, std::string Fallback) {
  for (int I = 1; I + 1 < argc; ++I) {
    std::string_view Argument = argv[I];
    if (Argument.starts_with("--")) Argument.remove_prefix(1);
    if (Argument == Name) Fallback = argv[++I];
  }
  return Fallback;
}

// Whether Qt will open the X11 platform and nothing else: every entry of a
// platform list ("xcb;offscreen") names it, or none is given and there is no
// Wayland session that Qt would try first.
bool UsesX11Only(const std::string& Platforms) {
  if (Platforms.empty()) return Environment("WAYLAND_DISPLAY").empty() && Environment("XDG_SESSION_TYPE") != "wayland";
  std::string_view Rest = Platforms;
  while (!Rest.empty()) {
    const std::string_view Entry = Rest.substr(0, Rest.find(';'));
    if (Entry.substr(0, Entry.find(':')) != "xcb") return false;
    Rest.remove_prefix(std::min(Rest.size(), Entry.size() + 1));
  }
  return true;
}

}  // namespace

bool DisplayReachable(int argc, char** argv) {
  if (!UsesX11Only(OptionValue(argc, argv, "-platform", Environment("QT_QPA_PLATFORM")))) return true;
  const std::string Display = OptionValue(argc, argv, "-display", Environment("DISPLAY"));
  xcb_connection_t* Connection = xcb_connect(Display.empty() ? nullptr : Display.c_str(), nullptr);
  const bool Reached = xcb_connection_has_error(Connection) == 0;
  xcb_disconnect(Connection);
  return Reached;
}

}  // namespace talvenor
