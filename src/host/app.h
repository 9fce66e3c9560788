#pragma once
// The application: assembled with a Builder (shared state, plug-ins, command table, window-event
// handler, setup hook), then run on the GTK main loop. Commands and hooks reach windows, events,
// shared state and exit through the AppHandle.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_handle.h"
#include "core/command.h"
#include "core/json.h"
#include "host/context.h"
#include "host/operations.h"

namespace host {

class Window;

enum class WindowEventKind { CloseRequested, Focused, Unfocused, Moved, Resized, Destroyed };

struct WindowEvent {
  WindowEventKind kind;
  // For CloseRequested: set to true to keep the window (the handler decides what happens instead).
  bool prevent_close = false;
};

// A window of the application; every method must be called on the main loop.
class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void unminimize() = 0;
  virtual void minimize() = 0;
  virtual void toggle_maximize() = 0;
  virtual void set_focus() = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual bool is_visible() const = 0;
  // Asks the window to close: the window-event handler sees CloseRequested and may prevent it.
  virtual void request_close() = 0;
  // Asks the page's web process to collect the page's script heap (through the app's web-process
  // extension, RunOptions::web_extensions_directory). `done` runs on the main loop, once: true
  // when the extension collected, false when no extension answered or the page had no script yet.
  virtual void release_page_memory(std::function<void(bool)> done) = 0;
};

// The application as the framework's own hooks and the shell's window commands see it: the
// GUI-free handle plus the context and the windows.
class AppHandle : public core::AppHandle {
 public:
  virtual const AppContext& context() const = 0;
  // The window with that label, or nullptr. Main loop only.
  virtual Window* window(std::string_view label) = 0;
};

// The framework's handle behind a call, or nullptr when the call came from elsewhere (a test).
inline AppHandle* app_of(const core::Invocation& call) { return dynamic_cast<AppHandle*>(call.app); }

// A plug-in adds framework operations (checked against the grants).
class Plugin {
 public:
  virtual ~Plugin() = default;
  // Adds the plug-in's operations; called once before any window exists.
  virtual void operations(OperationTable& table) {}
  // Called once after the operations were added and before any window exists.
  virtual void init(AppHandle& app) {}
};

using WindowEventHandler = std::function<void(Window&, WindowEvent&)>;
using SetupHook = std::function<void(AppHandle&)>;  // throws to stop start-up

struct RunOptions {
  bool automation = false;  // allow WebDriver control of the web view
  // Written into every HTML document the app scheme serves (document_policy.h); empty: none.
  std::string content_security_policy;
  // The directory WebKit loads web-process extensions from (the app's own, never one the
  // environment or a user's file names); empty: none.
  std::string web_extensions_directory;
};

class Builder {
 public:
  Builder();
  ~Builder();

  template <typename T>
  Builder& manage(std::shared_ptr<T> value) {
    pending_states_[std::type_index(typeid(T))] = std::move(value);
    return *this;
  }
  Builder& plugin(std::unique_ptr<Plugin> p);
  Builder& commands(core::CommandTable table);
  Builder& on_window_event(WindowEventHandler handler);
  Builder& setup(SetupHook hook);
  Builder& options(RunOptions opts);
  // Values the page can read before its first call (window[global].config), such as the
  // service addresses it talks to. Must be a JSON object.
  Builder& page_values(core::Json values);

  // Creates the windows from the context, starts the main loop and runs the setup hook once the
  // first window has loaded its page (at the latest a second after the loop started), so that the
  // hook's work does not hold up the page; returns the exit status given to AppHandle::exit.
  // Throws when building the application or the setup hook fails.
  int run(AppContext context);

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> pending_states_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  core::CommandTable table_;
  WindowEventHandler window_handler_;
  SetupHook setup_;
  RunOptions options_;
  core::Json page_values_ = core::Json::object();
};

}  // namespace host
