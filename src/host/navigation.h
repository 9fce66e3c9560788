#pragma once
// Where a navigation of the web view may go: the page stays on the app scheme; links to outside
// addresses are handed to the desktop's default handler under the opener's click rule; nothing
// else loads.
#include <string>
#include <string_view>

namespace host {

enum class NavigationKind {
  LinkClick,  // the user activated a link
  NewWindow,  // a link with a target of its own (such as "_blank") or a script opening a window
  Other,      // reload, history, form submission, script-driven location change, sub-frame load
};

struct NavigationRequest {
  std::string url;
  NavigationKind kind = NavigationKind::Other;
  unsigned mouse_button = 0;  // 0 none (keyboard or script), 1 primary, 2 middle, 3 secondary
  bool ctrl = false, shift = false, alt = false, meta = false;
};

enum class NavigationVerdict {
  Load,          // follow it inside the view
  OpenExternal,  // hand it to the desktop's default handler, do not load
  Download,      // save it as a file (object addresses the page made itself)
  Ignore,        // nothing happens
};

// The app's own origin: "<scheme>://localhost".
std::string app_origin(std::string_view scheme);

// True for addresses on the app's own origin (any path).
bool is_app_url(std::string_view url, std::string_view scheme);

// `scheme` is the app's own scheme.
NavigationVerdict decide_navigation(const NavigationRequest& request, std::string_view scheme);

}  // namespace host
