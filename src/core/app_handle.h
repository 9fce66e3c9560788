#pragma once
// What a command body may ask of the running application without touching its windows: the
// shared state registered when the application was assembled, events to the page, and the end of
// the process. The framework's handle (host/app.h) adds the windows and the application context;
// the gateway code sees only this one.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/json.h"

namespace core {

class AppHandle {
 public:
  virtual ~AppHandle() = default;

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
  // Starts a new copy of the program (the same executable and arguments), then exits with
  // status 0; callable from any thread.
  virtual void restart() = 0;

  // Keeps an object (a tray icon, a subscription) alive until the application ends.
  void keep_alive(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

  // Shared state registered when the application was assembled, looked up by type.
  template <typename T>
  std::shared_ptr<T> state() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 protected:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace core
