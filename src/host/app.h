#pragma once
// The application: assembled with a Builder (shared state, plug-ins, command table, window-event
// handler, setup hook), then run on the GTK main loop. Commands and hooks reach windows, events,
// shared state and exit through the AppHandle.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/command.h"
#include "host/context.h"
#include "host/json.h"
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
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual const AppContext& context() const = 0;
  // The window with that label, or nullptr. Main loop only.
  virtual Window* window(std::string_view label) = 0;
  // Sends an event to every page listener; callable from any thread.
  virtual void emit(const std::string& event, const Json& payload) = 0;
  using EventSink = std::function<void(const std::string& event, const Json& payload)>;
  // `emit` for work that may outlive the application (tasks on the runtime): callable from any
  // thread, also after the application has ended, when it does nothing.
  virtual EventSink event_sink() {
    return [this](const std::string& event, const Json& payload) { emit(event, payload); };
  }
  // Ends the event loop and the process with this status; callable from any thread.
  virtual void exit(int status) = 0;
  // Starts a new copy of the program, then exits with status 0.
  virtual void restart() = 0;

  // Keeps an object (a tray icon, a subscription) alive until the application ends.
  void keep_alive(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

  // Shared state registered by the builder, looked up by type.
  template <typename T>
  std::shared_ptr<T> state() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 protected:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  std::vector<std::shared_ptr<void>> kept_;
  friend class Builder;
};

// A plug-in adds framework operations (checked against the grants) and page scripts.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Adds the plug-in's operations; called once before any window exists.
  virtual void operations(OperationTable& table) {}
  // Called once after the operations were added and before any window exists.
  virtual void init(AppHandle& app) {}
};

using WindowEventHandler = std::function<void(Window&, WindowEvent&)>;
using SetupHook = std::function<void(AppHandle&)>;  // throws to stop start-up

struct RunOptions {
  bool automation = false;  // allow WebDriver control of the web view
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
  Builder& commands(CommandTable table);
  Builder& on_window_event(WindowEventHandler handler);
  Builder& setup(SetupHook hook);
  Builder& options(RunOptions opts);
  // Values the page can read before its first call (window.__TIDARO__.config), such as the
  // service addresses it talks to. Must be a JSON object.
  Builder& page_config(Json config);

  // Creates the windows from the context, starts the main loop and runs the setup hook once the
  // first window has loaded its page (at the latest a second after the loop started), so that the
  // hook's work does not hold up the page; returns the exit status given to AppHandle::exit.
  // Throws when building the application or the setup hook fails.
  int run(AppContext context);

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> pending_states_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandTable table_;
  WindowEventHandler window_handler_;
  SetupHook setup_;
  RunOptions options_;
  Json page_config_ = Json::object();
};

}  // namespace host
