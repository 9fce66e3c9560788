/*
 * Sorts each navigation of a web view into load, download, open outside or ignore, from the
 * address, the kind of navigation and the mouse and modifier state. The app's own addresses and
 * blank documents are settled first, then its blob objects; what remains must pass the scheme,
 * button and modifier tests in turn. The functions keep no state.
 */
#include "host/navigation.h"

#include "core/url_pattern.h"

namespace host {

std::string app_origin(std::string_view scheme) { return std::string(scheme) + "://localhost"; }

bool is_app_url(std::string_view url, std::string_view scheme) {
  auto parts = core::parse_url(url);
  return parts && !scheme.empty() && parts->scheme == scheme && parts->has_authority && parts->host == "localhost" &&
         parts->port == -1 && url.find('@') == std::string_view::npos;
}

NavigationVerdict decide_navigation(const NavigationRequest& r, std::string_view scheme) {
  if (is_app_url(r.url, scheme)) return r.kind == NavigationKind::NewWindow ? NavigationVerdict::Ignore : NavigationVerdict::Load;
  // Blank documents carry no content of their own (fresh frames, srcdoc frames).
  if (r.url == "about:blank" || r.url == "about:srcdoc")
    return r.kind == NavigationKind::NewWindow ? NavigationVerdict::Ignore : NavigationVerdict::Load;

  auto parts = core::parse_url(r.url);
  if (!parts) return NavigationVerdict::Ignore;
  // Files the page assembled itself (object addresses of its own origin) are saved, never shown.
  if (parts->scheme == "blob" && is_app_url(parts->path, scheme)) return NavigationVerdict::Download;

  const bool external_scheme = parts->scheme == "http" || parts->scheme == "https" ||
                               parts->scheme == "mailto" || parts->scheme == "tel";
  if (!external_scheme) return NavigationVerdict::Ignore;
  // Button 0 counts as primary so that keyboard and script activation pass; 2 and 3 do not.
  const bool primary = r.mouse_button <= 1;
  if (!primary || r.meta || r.alt) return NavigationVerdict::Ignore;
  if (r.kind == NavigationKind::NewWindow) return NavigationVerdict::OpenExternal;
  // A plain click on an https link falls through to Ignore; with Ctrl or Shift held it opens
  // outside.
  if (r.kind == NavigationKind::LinkClick && (r.ctrl || r.shift)) return NavigationVerdict::OpenExternal;
  return NavigationVerdict::Ignore;
}

}  // namespace host
