/*
 * Tells whether a tray icon would be seen, from two sources: a flag kept by a watch on a session
 * bus name, and a fresh query of the X11 tray selection. The flag stays false until
 * watch_tray_hosts() has run. The watch callbacks and tray_host_present() share it without a lock,
 * which is why all of this belongs on the main loop.
 */
#include "host/tray_host.h"

#include <dlfcn.h>
#include <gdk/gdk.h>
#include <gio/gio.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <string>

namespace host {
namespace {

bool watcher_present = false;
guint watch_id = 0;

bool session_bus_known() {
  // An address that is set but empty counts as absent, and the socket test decides.
  if (const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  gchar* socket = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
  const bool exists = g_file_test(socket, G_FILE_TEST_EXISTS);
  g_free(socket);
  return exists;
}

// The owner of _NET_SYSTEM_TRAY_S<screen>. libX11 is already loaded by GDK; it is looked up
// rather than linked.
bool xembed_tray_present() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  using GetSelectionOwner = Window (*)(Display*, Atom);
  static const auto get_owner = reinterpret_cast<GetSelectionOwner>(dlsym(RTLD_DEFAULT, "XGetSelectionOwner"));
  if (!get_owner) return false;
  Display* x = gdk_x11_display_get_xdisplay(display);
  // Screen 0 gives "_NET_SYSTEM_TRAY_S0".
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return get_owner(x, gdk_x11_get_xatom_by_name_for_display(display, name.c_str())) != None;
#else
  return false;
#endif
}

}  // namespace

void watch_tray_hosts() {
  // A nonzero id means a watch is already running, so a second call adds none.
  if (watch_id != 0 || !session_bus_known()) return;
  watch_id = g_bus_watch_name(
      G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer) { watcher_present = true; },
      [](GDBusConnection*, const gchar*, gpointer) { watcher_present = false; }, nullptr, nullptr);
}

bool tray_host_present() { return watcher_present || xembed_tray_present(); }

}  // namespace host
