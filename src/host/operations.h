#pragma once
// The framework's own operations that a page may call ({kind:"op"} messages), by name. Every call
// is checked against the grants first; the handler then receives the scopes that applied.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/json.h"
#include "host/context.h"

namespace host {

class AppHandle;

struct OpCall {
  AppHandle* app = nullptr;
  std::string name;
  std::string window;                       // label of the calling window
  core::Json args = core::Json::object();
  std::vector<GrantScope> scopes;           // from the grants that allowed the call
  std::optional<GrantScope> service_scope;  // the operation's service scope, if any
};

using OpReply = std::function<void(core::Outcome)>;
// A handler answers exactly once, on any thread (the bridge takes the answer to the main loop).
// A synchronous handler runs on the main loop; an exception escaping it becomes the error text.
using OpHandler = std::function<void(OpCall, OpReply)>;

class OperationTable {
 public:
  OperationTable& add(std::string name, OpHandler handler);
  // Convenience for handlers that answer at once on the main loop.
  OperationTable& add_sync(std::string name, std::function<core::Json(const OpCall&)> body);
  const OpHandler* find(std::string_view name) const;

 private:
  std::map<std::string, OpHandler, std::less<>> handlers_;
};

// Argument helpers for handlers: the value, or a CommandError naming the operation and key.
const std::string& op_string_arg(const OpCall& call, std::string_view key);

// Operation names of the framework itself.
namespace ops {
inline constexpr const char* kWindowMinimize = "window.minimize";
inline constexpr const char* kWindowToggleMaximize = "window.toggle_maximize";
inline constexpr const char* kWindowInternalToggleMaximize = "window.internal_toggle_maximize";
inline constexpr const char* kWindowClose = "window.close";
inline constexpr const char* kWindowSetTitle = "window.set_title";
inline constexpr const char* kWindowStartDragging = "window.start_dragging";
inline constexpr const char* kWindowTitle = "window.title";
inline constexpr const char* kWindowIsMaximized = "window.is_maximized";
inline constexpr const char* kWindowIsMinimized = "window.is_minimized";
inline constexpr const char* kWindowIsVisible = "window.is_visible";
inline constexpr const char* kWindowIsFocused = "window.is_focused";
inline constexpr const char* kWindowIsDecorated = "window.is_decorated";
inline constexpr const char* kWindowInnerSize = "window.inner_size";
inline constexpr const char* kWindowOuterPosition = "window.outer_position";
inline constexpr const char* kWindowScaleFactor = "window.scale_factor";
inline constexpr const char* kEventListen = "event.listen";
inline constexpr const char* kEventUnlisten = "event.unlisten";
inline constexpr const char* kEventEmit = "event.emit";
inline constexpr const char* kAppName = "app.name";
inline constexpr const char* kAppVersion = "app.version";
inline constexpr const char* kAppIdentifier = "app.identifier";
inline constexpr const char* kOpenerOpenUrl = "opener.open_url";
inline constexpr const char* kOpenerRevealItemInDir = "opener.reveal_item_in_dir";
inline constexpr const char* kHttpFetch = "http.fetch";
inline constexpr const char* kHttpFetchCancel = "http.fetch_cancel";
inline constexpr const char* kHttpFetchSend = "http.fetch_send";
inline constexpr const char* kHttpFetchReadBody = "http.fetch_read_body";
inline constexpr const char* kHttpFetchCancelBody = "http.fetch_cancel_body";
}  // namespace ops

}  // namespace host
