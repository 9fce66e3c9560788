#pragma once
// The application context: fixed data the framework starts from (identity, how the page is
// served and may call, the windows' configuration, the embedded assets, icons and permission
// grants). Built once, then read-only. The framework names no application: all of it comes from
// here.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Identity {
  std::string product_name;            // the name shown to people and to WebDriver
  std::optional<std::string> version;  // "1.4.2"; none means "0.0.0" to callers
  std::string identifier;              // reverse domain form
};

// How the framework meets the application's page.
struct PageBinding {
  std::string scheme;   // the embedded front end is served on <scheme>://localhost/
  std::string channel;  // the script message channel the page posts its calls to
  std::string global;   // the page script's object: window[global].invoke, .op, .listen, .config
  std::vector<std::string> command_windows;  // labels of the windows whose page may call commands
};

struct WindowOptions {
  std::string label;
  std::string url = "index.html";  // path inside the embedded assets
  std::string title;
  int width = 800;
  int height = 600;
  bool decorations = true;
  bool resizable = true;
  bool visible = true;
  bool center = false;
};

// One embedded file: brotli-compressed bytes addressed by a key that begins with "/".
struct Asset {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t unpacked_size = 0;
};

// Pixels of an icon: RGBA, 8 bits a channel, rows top to bottom.
struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// --- permission grants -------------------------------------------------------------------------
struct ScopeObject {
  std::string url;  // address pattern, e.g. "https://host/**" or "mailto:*"
};

struct GrantScope {
  std::vector<ScopeObject> allow;
  std::vector<ScopeObject> deny;
};

enum class Origin { Local, Remote };

struct CommandGrant {
  std::vector<std::string> windows;   // glob patterns for the calling window's label
  std::vector<std::string> webviews;  // glob patterns for the calling web view's label
  Origin origin = Origin::Local;
  std::string remote_pattern;         // address pattern when origin is Remote
  std::optional<int> scope_id;
};

struct Grants {
  std::map<std::string, std::vector<CommandGrant>, std::less<>> allowed;  // operation -> grants
  std::map<std::string, std::vector<CommandGrant>, std::less<>> denied;
  std::map<int, GrantScope> scopes;                                        // operation scopes
  std::map<std::string, GrantScope, std::less<>> service_scopes;          // service -> scope
};

struct AppContext {
  Identity identity;
  PageBinding page;
  std::vector<WindowOptions> windows;  // the first one is handed to WebDriver sessions
  std::map<std::string, Asset, std::less<>> assets;
  std::optional<Icon> default_window_icon;
  Grants grants;
};

}  // namespace host
