/*
 * Spells out, as compile-time constants, the texts that name operations between page and native
 * side. One text is used in three places: the page's op call carries it, check searches the grant
 * tables for it, and OperationTable finds the handler by it. These lookups take the whole text, so
 * a change here must be repeated wherever the text is written out by hand, as in the page script.
 * The part before the first dot has a role of its own: service_of cuts it off to find the service
 * scope.
 */
#pragma once
// The one table of the framework's operation names that a page may call, as "service.operation".
// The framework's dispatch (core_operations.cpp, the plug-ins) and the application's grants use
// these constants. A granted operation without a handler answers "<op> not supported".
#include <string_view>

namespace host::ops {

// --- application information ---
inline constexpr std::string_view kAppName = "app.name";
// A constant alone does not make an operation callable: it also needs an allowing entry in the
// grant tables and a handler in the OperationTable. Without the first, check leaves allowed false.
inline constexpr std::string_view kAppVersion = "app.version";
inline constexpr std::string_view kAppIdentifier = "app.identifier";
inline constexpr std::string_view kAppPackageType = "app.package_type";
inline constexpr std::string_view kAppFrameworkVersion = "app.framework_version";
inline constexpr std::string_view kAppSupportsMultipleWindows = "app.supports_multiple_windows";
// Not what the page script's listen uses, which is event.listen. This name and the next have
// grants of their own.
inline constexpr std::string_view kAppRegisterListener = "app.register_listener";
inline constexpr std::string_view kAppRemoveListener = "app.remove_listener";

// --- events ---
inline constexpr std::string_view kEventListen = "event.listen";
// The page script writes this text out itself and sends it when the last callback for an event is
// removed. With two callbacks on one event, the first unlisten stays inside the page and the
// second sends the operation.
inline constexpr std::string_view kEventUnlisten = "event.unlisten";
// The page script has no function of its own for emitting; a page reaches this name and the next
// through the general op call.
inline constexpr std::string_view kEventEmit = "event.emit";
inline constexpr std::string_view kEventEmitTo = "event.emit_to";

// --- images ---
inline constexpr std::string_view kImageNew = "image.new";
// Only the first dot divides a name; underscores belong to the operation part, so service_of gives
// "image" here.
inline constexpr std::string_view kImageFromBytes = "image.from_bytes";
inline constexpr std::string_view kImageFromPath = "image.from_path";
inline constexpr std::string_view kImageRgba = "image.rgba";
inline constexpr std::string_view kImageSize = "image.size";

// --- menus ---
inline constexpr std::string_view kMenuNew = "menu.new";
inline constexpr std::string_view kMenuCreateDefault = "menu.create_default";
inline constexpr std::string_view kMenuAppend = "menu.append";
inline constexpr std::string_view kMenuPrepend = "menu.prepend";
inline constexpr std::string_view kMenuInsert = "menu.insert";
inline constexpr std::string_view kMenuRemove = "menu.remove";
inline constexpr std::string_view kMenuRemoveAt = "menu.remove_at";
inline constexpr std::string_view kMenuItems = "menu.items";
inline constexpr std::string_view kMenuGet = "menu.get";
inline constexpr std::string_view kMenuPopup = "menu.popup";
inline constexpr std::string_view kMenuSetAsAppMenu = "menu.set_as_app_menu";
inline constexpr std::string_view kMenuSetAsWindowMenu = "menu.set_as_window_menu";
inline constexpr std::string_view kMenuSetAsWindowListMenu = "menu.set_as_window_list_menu";
inline constexpr std::string_view kMenuSetAsHelpMenu = "menu.set_as_help_menu";
inline constexpr std::string_view kMenuText = "menu.text";
// Reading and changing are separate names, here and in the enabled and checked pairs below, so the
// grants can let a page read a value without letting it set one.
inline constexpr std::string_view kMenuSetText = "menu.set_text";
inline constexpr std::string_view kMenuIsEnabled = "menu.is_enabled";
inline constexpr std::string_view kMenuSetEnabled = "menu.set_enabled";
inline constexpr std::string_view kMenuSetAccelerator = "menu.set_accelerator";
inline constexpr std::string_view kMenuIsChecked = "menu.is_checked";
inline constexpr std::string_view kMenuSetChecked = "menu.set_checked";
inline constexpr std::string_view kMenuSetIcon = "menu.set_icon";

// --- paths ---
inline constexpr std::string_view kPathBasename = "path.basename";
inline constexpr std::string_view kPathDirname = "path.dirname";
inline constexpr std::string_view kPathExtname = "path.extname";
inline constexpr std::string_view kPathIsAbsolute = "path.is_absolute";
inline constexpr std::string_view kPathJoin = "path.join";
inline constexpr std::string_view kPathNormalize = "path.normalize";
inline constexpr std::string_view kPathResolve = "path.resolve";
// Scopes named by a grant for path.resolve do not reach this operation: check gathers them only
// from the entries filed under the called name.
inline constexpr std::string_view kPathResolveDirectory = "path.resolve_directory";

// --- resource handles ---
inline constexpr std::string_view kResourcesClose = "resources.close";

// --- tray ---
inline constexpr std::string_view kTrayNew = "tray.new";
inline constexpr std::string_view kTrayGetById = "tray.get_by_id";
// Denials are filed by full name as well: denying this operation leaves tray.get_by_id to its own
// entries.
inline constexpr std::string_view kTrayRemoveById = "tray.remove_by_id";
inline constexpr std::string_view kTraySetIcon = "tray.set_icon";
inline constexpr std::string_view kTraySetIconAsTemplate = "tray.set_icon_as_template";
inline constexpr std::string_view kTraySetAttentionIcon = "tray.set_attention_icon";
inline constexpr std::string_view kTraySetMenu = "tray.set_menu";
inline constexpr std::string_view kTraySetTitle = "tray.set_title";
inline constexpr std::string_view kTraySetTooltip = "tray.set_tooltip";
inline constexpr std::string_view kTraySetVisible = "tray.set_visible";
inline constexpr std::string_view kTraySetTempDirPath = "tray.set_temp_dir_path";
inline constexpr std::string_view kTraySetShowMenuOnLeftClick = "tray.set_show_menu_on_left_click";

// --- web view ---
inline constexpr std::string_view kWebviewList = "webview.list";
inline constexpr std::string_view kWebviewPosition = "webview.position";
inline constexpr std::string_view kWebviewSize = "webview.size";
// The service here is "webview", not "window"; a service scope filed under one is not found for
// the other.
inline constexpr std::string_view kWebviewInternalToggleDevtools = "webview.internal_toggle_devtools";

// --- window: read-only queries and the drag regions' maximise toggle ---
inline constexpr std::string_view kWindowList = "window.list";
inline constexpr std::string_view kWindowScaleFactor = "window.scale_factor";
inline constexpr std::string_view kWindowInnerPosition = "window.inner_position";
inline constexpr std::string_view kWindowOuterPosition = "window.outer_position";
inline constexpr std::string_view kWindowInnerSize = "window.inner_size";
inline constexpr std::string_view kWindowOuterSize = "window.outer_size";
inline constexpr std::string_view kWindowIsFullscreen = "window.is_fullscreen";
inline constexpr std::string_view kWindowIsMinimized = "window.is_minimized";
inline constexpr std::string_view kWindowIsMaximized = "window.is_maximized";
inline constexpr std::string_view kWindowIsFocused = "window.is_focused";
inline constexpr std::string_view kWindowIsDecorated = "window.is_decorated";
inline constexpr std::string_view kWindowIsResizable = "window.is_resizable";
inline constexpr std::string_view kWindowIsMaximizable = "window.is_maximizable";
inline constexpr std::string_view kWindowIsMinimizable = "window.is_minimizable";
inline constexpr std::string_view kWindowIsClosable = "window.is_closable";
inline constexpr std::string_view kWindowIsVisible = "window.is_visible";
inline constexpr std::string_view kWindowIsEnabled = "window.is_enabled";
inline constexpr std::string_view kWindowIsAlwaysOnTop = "window.is_always_on_top";
inline constexpr std::string_view kWindowIsOnAllWorkspaces = "window.is_on_all_workspaces";
inline constexpr std::string_view kWindowIsContentProtected = "window.is_content_protected";
inline constexpr std::string_view kWindowTitle = "window.title";
inline constexpr std::string_view kWindowTheme = "window.theme";
inline constexpr std::string_view kWindowCurrentMonitor = "window.current_monitor";
inline constexpr std::string_view kWindowPrimaryMonitor = "window.primary_monitor";
inline constexpr std::string_view kWindowMonitorFromPoint = "window.monitor_from_point";
inline constexpr std::string_view kWindowAvailableMonitors = "window.available_monitors";
inline constexpr std::string_view kWindowCursorPosition = "window.cursor_position";
// A different operation from window.toggle_maximize below: each has its own grant entries, so a
// page that calls both needs both granted.
inline constexpr std::string_view kWindowInternalToggleMaximize = "window.internal_toggle_maximize";

// --- window: the title bar's operations ---
inline constexpr std::string_view kWindowClose = "window.close";
inline constexpr std::string_view kWindowMinimize = "window.minimize";
inline constexpr std::string_view kWindowSetTitle = "window.set_title";
inline constexpr std::string_view kWindowStartDragging = "window.start_dragging";
inline constexpr std::string_view kWindowToggleMaximize = "window.toggle_maximize";

// --- HTTP service (requests made natively for the page) ---
inline constexpr std::string_view kHttpFetch = "http.fetch";
inline constexpr std::string_view kHttpFetchCancel = "http.fetch_cancel";
inline constexpr std::string_view kHttpFetchSend = "http.fetch_send";
inline constexpr std::string_view kHttpFetchReadBody = "http.fetch_read_body";
// Like the four names above, this yields "http" from service_of, so check attaches the same
// service scope to all five, beside the scopes their own grants name.
inline constexpr std::string_view kHttpFetchCancelBody = "http.fetch_cancel_body";

// --- opener ---
inline constexpr std::string_view kOpenerOpenUrl = "opener.open_url";
// Shares its service scope with opener.open_url, while the scopes named by the grants of each stay
// separate.
inline constexpr std::string_view kOpenerRevealItemInDir = "opener.reveal_item_in_dir";

// Service names: the text before the first "." of an operation. A service scope is filed
// under its service's name.
inline constexpr std::string_view kHttpService = "http";
// Must equal the prefix of the opener names exactly, without the dot. A scope filed under another
// spelling, say "opener.", would not be found, and service_scope would stay empty with no error
// raised.
inline constexpr std::string_view kOpenerService = "opener";

}  // namespace host::ops
