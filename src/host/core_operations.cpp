// The framework's own operations: the calling window, page events, application information.
#include "host/app_impl.h"
#include "host/log.h"

namespace host {
namespace {

// Looks the window up by label on every call instead of keeping a pointer, so a window that has
// gone since registration ends in an exception and the code behind it can rely on a live
// reference.
AppWindow& caller_window(AppImpl& app, const OpCall& call) {
  AppWindow* w = app.app_window(call.window);
  if (!w) throw core::CommandError("window not found: " + call.window);
  return *w;
}

// An operation on the calling window that answers null.
std::function<core::Json(const OpCall&)> on_window(AppImpl& app, void (*act)(AppWindow&, const OpCall&)) {
  // `act` is a plain function pointer, so the lambdas passed in cannot capture; what they need
  // comes through their two parameters. `app` is held by reference and must outlive the returned
  // function.
  return [&app, act](const OpCall& call) -> core::Json {
    act(caller_window(app, call), call);
    return nullptr;
  };
}

// An operation that reads a value of the calling window.
std::function<core::Json(const OpCall&)> query(AppImpl& app, core::Json (*read)(AppWindow&)) {
  return [&app, read](const OpCall& call) { return read(caller_window(app, call)); };
}

// Shared by listen, unlisten and emit, so an empty name is refused in one way, with the
// operation's own name leading the message.
const std::string& event_name(const OpCall& call) {
  const std::string& name = op_string_arg(call, "event");
  if (name.empty()) throw core::CommandError(call.name + ": event name is empty");
  return name;
}

}  // namespace

// Fills the table with handlers that run later, when a call arrives. Each holds `app` by
// reference, so the table must not be used after `app` is gone.
void register_core_operations(OperationTable& t, AppImpl& app) {
  t.add_sync(ops::kWindowMinimize, on_window(app, [](AppWindow& w, const OpCall&) { w.minimize(); }));
  t.add_sync(ops::kWindowToggleMaximize, on_window(app, [](AppWindow& w, const OpCall&) { w.toggle_maximize(); }));
  // Same action as the entry above under a second name. Grants are checked by operation name, so
  // each of the two needs its own.
  t.add_sync(ops::kWindowInternalToggleMaximize,
             on_window(app, [](AppWindow& w, const OpCall&) { w.toggle_maximize(); }));
  t.add_sync(ops::kWindowClose, on_window(app, [](AppWindow& w, const OpCall&) { w.request_close(); }));
  // The one window action that reads the call's arguments, which is why `act` receives the call as
  // well.
  t.add_sync(ops::kWindowSetTitle,
             on_window(app, [](AppWindow& w, const OpCall& c) { w.set_title(op_string_arg(c, "title")); }));
  t.add_sync(ops::kWindowStartDragging, on_window(app, [](AppWindow& w, const OpCall&) { w.start_dragging(); }));

  // The explicit core::Json return type is needed for the lambda to convert to the pointer `query`
  // takes; a plain string or bool return would not match. The size and position readers below omit
  // it because they already return JSON.
  t.add_sync(ops::kWindowTitle, query(app, [](AppWindow& w) -> core::Json { return w.title(); }));
  t.add_sync(ops::kWindowIsMaximized, query(app, [](AppWindow& w) -> core::Json { return w.is_maximized(); }));
  t.add_sync(ops::kWindowIsMinimized, query(app, [](AppWindow& w) -> core::Json { return w.is_minimized(); }));
  t.add_sync(ops::kWindowIsVisible, query(app, [](AppWindow& w) -> core::Json { return w.is_visible(); }));
  t.add_sync(ops::kWindowIsFocused, query(app, [](AppWindow& w) -> core::Json { return w.is_focused(); }));
  t.add_sync(ops::kWindowIsDecorated, query(app, [](AppWindow& w) -> core::Json { return w.is_decorated(); }));
  t.add_sync(ops::kWindowInnerSize, query(app, [](AppWindow& w) { return w.inner_size(); }));
  t.add_sync(ops::kWindowOuterPosition, query(app, [](AppWindow& w) { return w.outer_position(); }));
  t.add_sync(ops::kWindowScaleFactor, query(app, [](AppWindow& w) -> core::Json { return w.scale_factor(); }));

  t.add_sync(ops::kEventListen, [&app](const OpCall& call) -> core::Json {
    caller_window(app, call).listen(event_name(call));
    return nullptr;
  });
  t.add_sync(ops::kEventUnlisten, [&app](const OpCall& call) -> core::Json {
    caller_window(app, call).unlisten(event_name(call));
    return nullptr;
  });
  // Goes through the application and does not look up the calling window, unlike listen and
  // unlisten. A call without "payload" emits null.
  t.add_sync(ops::kEventEmit, [&app](const OpCall& call) -> core::Json {
    auto payload = call.args.find("payload");
    app.emit(event_name(call), payload == call.args.end() ? core::Json() : *payload);
    return nullptr;
  });

  t.add_sync(ops::kAppName, [&app](const OpCall&) -> core::Json { return app.context().identity.product_name; });
  // The page gets a string even when no version is configured.
  t.add_sync(ops::kAppVersion,
             [&app](const OpCall&) -> core::Json { return app.context().identity.version.value_or("0.0.0"); });
  t.add_sync(ops::kAppIdentifier, [&app](const OpCall&) -> core::Json { return app.context().identity.identifier; });
}

}  // namespace host
