// WebDriver control of the main web view, only when the program was started for it.
#include <cstdlib>

#include "core/glib_handles.h"
#include "host/app_impl.h"
#include "host/log.h"

namespace host {
namespace {

// Answers the session's request for a view with the existing one of the first configured window,
// found by its label; no new window is opened. Null is returned when none is configured or that
// window is not there.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* app = static_cast<AppImpl*>(data);
  const auto& windows = app->context().windows;
  AppWindow* first = windows.empty() ? nullptr : app->app_window(windows.front().label);
  if (!first) {
    log()->error("automation: no window to hand to the session");
    return nullptr;
  }
  return first->view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* app = static_cast<AppImpl*>(data);
  const Identity& id = app->context().identity;
  const core::GOwned<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), id.product_name.c_str());
  // sscanf leaves unmatched fields untouched, so these zeros fill the gaps: "1.4" gives 1, 4, 0.
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(id.version.value_or("0.0.0").c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info.get(), major, minor, micro);
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), app);
  log()->info("automation session started");
}

}  // namespace

// WebKit emits "automation-started" only where automation is allowed. The handlers keep `app` as a
// plain pointer, so it must outlive the context and its sessions.
void enable_automation(WebKitWebContext* web_context, AppImpl& app) {
  webkit_web_context_set_automation_allowed(web_context, TRUE);
  g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), &app);
}

}  // namespace host
