#pragma once
// The content security policy of the app's documents: scripts only from the app's own origin (no
// inline script, no eval), connections and images only where the page needs them. The policy is
// written into each HTML document the app scheme serves, as the first element of its head.
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct PolicySources {
  std::string app_origin;                // "<scheme>://localhost"
  std::vector<std::string> connect;      // origins the page may connect to (fetch, WebSocket)
  std::vector<std::string> images;       // origins it may load images and media from
};

// The policy text: default-src 'self' plus the app origin; script-src the same and nothing else;
// styles also inline (the view library sets them); images also data: and blob:; no plug-in
// objects, no base element pointing elsewhere, forms posting nowhere else.
std::string content_security_policy(const PolicySources& sources);

// `html` with <meta http-equiv="Content-Security-Policy" content="policy"> placed right after the
// opening head tag (before everything when there is none).
std::string with_policy_meta(std::string html, std::string_view policy);

}  // namespace host
