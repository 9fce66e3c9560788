// The navigation lock of a web view: see navigation.h for the rule.
#include "host/app_impl.h"
#include "host/desktop_open.h"
#include "host/log.h"
#include "host/navigation.h"

namespace host {
namespace {

NavigationRequest describe(WebKitNavigationAction* action, bool new_window) {
  NavigationRequest r;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  r.url = uri ? uri : "";
  if (new_window) {
    r.kind = NavigationKind::NewWindow;
  } else if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    r.kind = NavigationKind::LinkClick;
  }
  r.mouse_button = webkit_navigation_action_get_mouse_button(action);
  const guint mods = webkit_navigation_action_get_modifiers(action);
  r.ctrl = mods & GDK_CONTROL_MASK;
  r.shift = mods & GDK_SHIFT_MASK;
  r.alt = mods & GDK_MOD1_MASK;
  r.meta = mods & (GDK_META_MASK | GDK_SUPER_MASK);
  return r;
}

void open_externally(const std::string& url) {
  if (auto opened = open_with_default_handler(url); !opened)
    log()->warn("cannot open {} with the desktop's handler: {}", url, opened.error().text);
}

// `scheme` is the app's scheme, kept by the application context for the view's life.
const std::string& scheme_of(gpointer data) { return *static_cast<const std::string*>(data); }

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer scheme) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // what was allowed to load may show
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  const NavigationRequest request = describe(action, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
  switch (decide_navigation(request, scheme_of(scheme))) {
    case NavigationVerdict::Load:
      webkit_policy_decision_use(decision);
      break;
    case NavigationVerdict::Download:
      webkit_policy_decision_download(decision);
      break;
    case NavigationVerdict::OpenExternal:
      webkit_policy_decision_ignore(decision);
      open_externally(request.url);
      break;
    case NavigationVerdict::Ignore:
      webkit_policy_decision_ignore(decision);
      log()->debug("navigation to {} ignored", request.url);
      break;
  }
  return TRUE;
}

// Never a second view. A window a script opens without a policy decision of its own gets the same
// treatment as a link opening a new window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer scheme) {
  const NavigationRequest request = describe(action, true);
  if (decide_navigation(request, scheme_of(scheme)) == NavigationVerdict::OpenExternal) open_externally(request.url);
  return nullptr;
}

}  // namespace

void connect_navigation_policy(WebKitWebView* view, const std::string& scheme) {
  auto* data = const_cast<std::string*>(&scheme);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), data);
  g_signal_connect(view, "create", G_CALLBACK(on_create), data);
}

}  // namespace host
