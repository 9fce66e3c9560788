#pragma once
// The running application behind AppHandle: context, windows, web context, command and operation
// tables, and the main loop.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/glib_handles.h"
#include "host/app.h"
#include "host/app_window.h"
#include "host/event_queue.h"
#include "host/operations.h"
#include "host/page_script.h"

namespace host {

struct AppParts {
  std::unordered_map<std::type_index, std::shared_ptr<void>> states;
  std::vector<std::unique_ptr<Plugin>> plugins;
  core::CommandTable table;
  WindowEventHandler window_handler;
  SetupHook setup;
  RunOptions options;
  core::Json page_values = core::Json::object();
};

class AppImpl final : public AppHandle {
 public:
  AppImpl(AppContext context, AppParts parts);
  ~AppImpl() override;

  const AppContext& context() const override { return context_; }
  Window* window(std::string_view label) override;
  void emit(const std::string& event, const core::Json& payload) override;
  EventSink event_sink() override;
  void exit(int status) override;
  void restart() override;

  // Builds everything and runs the main loop; answers the exit status.
  int run();

  AppWindow* app_window(std::string_view label);
  const core::CommandTable& commands() const { return parts_.table; }
  const OperationTable& operations() const { return operations_; }
  const core::Json& page_values() const { return parts_.page_values; }
  // Known only to the script injected into the app's top frames; sub-frames cannot post calls.
  const std::string& bridge_key() const { return bridge_key_; }
  // The function body that hands queued events to the page's listeners (see page_script.h).
  const std::string& event_delivery() const { return event_delivery_; }
  const RunOptions& options() const { return parts_.options; }

  // Window events, as the window layer reports them.
  void window_event(AppWindow& window, WindowEvent& event);
  // Ends a window once the current event is handled; the last window ends the main loop.
  void destroy_window_later(const std::string& label);

 private:
  void create_web_context();
  void create_windows();
  // The setup hook waits for the first window's page: until then the main loop serves the page.
  void schedule_setup();
  void run_setup();
  void cancel_setup_triggers();

  AppContext context_;
  AppParts parts_;
  OperationTable operations_;
  std::string bridge_key_ = host::bridge_key();
  std::string event_delivery_;
  core::GRef<WebKitWebContext> web_context_;
  core::GOwned<GMainLoop, g_main_loop_unref> loop_;
  std::map<std::string, std::unique_ptr<AppWindow>, std::less<>> windows_;
  bool setup_started_ = false;
  WebKitWebView* setup_view_ = nullptr;
  gulong setup_load_handler_ = 0;
  guint setup_timeout_ = 0;
  std::exception_ptr setup_error_;
  std::atomic<bool> exit_requested_{false};
  std::atomic<int> exit_status_{0};
  // Expires with this object: work posted to the main loop from other threads checks it first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Shared with the event sinks, which may outlive this object on other threads.
  std::shared_ptr<EventQueue> events_ = std::make_shared<EventQueue>();

 public:
  std::weak_ptr<bool> alive_token() const { return alive_; }
};

// Serves "<scheme>://localhost/..." from the embedded files.
void register_app_scheme(WebKitWebContext* web_context, const AppImpl& app);
// Answers WebDriver sessions with the first window of `app`.
void enable_automation(WebKitWebContext* web_context, AppImpl& app);
// The framework's own operations: window, events, application information.
void register_core_operations(OperationTable& table, AppImpl& app);
// Connects the page's calls of one window to the command and operation tables.
void connect_bridge(WebKitUserContentManager* content, AppImpl& app, AppWindow& window);
// Navigation lock of one web view; `scheme` (the app's) must outlive the view.
void connect_navigation_policy(WebKitWebView* view, const std::string& scheme);

}  // namespace host
