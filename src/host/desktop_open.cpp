#include "host/desktop_open.h"

#include <gio/gio.h>

namespace host {

core::Result<void> open_with_default_handler(const std::string& url) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return {};
  std::string reason = error ? error->message : "unknown error";
  g_clear_error(&error);
  return core::fail(std::move(reason));
}

}  // namespace host
