/*
 * Launches the desktop's registered handler through GIO and turns a GError into a failed result.
 */
#include "host/desktop_open.h"

#include <gio/gio.h>

#include "core/glib_handles.h"

namespace host {

core::Result<void> open_with_default_handler(const std::string& url) {
  core::GErrorOut error;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, error.out())) return {};
  return core::fail(error.message());
}

}  // namespace host
