#pragma once
// Address patterns of the permission scopes and origin comparison.
//
// A pattern is "<scheme>:<glob>" for addresses without an authority ("mailto:*", "tel:*") or
// "<scheme>://<host>[:<port>][<path glob>]" ("https://*", "https://api.example.com/**").
// Schemes and hosts compare without regard to case, a missing port means the scheme's default,
// "*" in the host stands for any host, and in the path "**" matches anything while "*" matches
// within one segment. A pattern without a path admits every path. Query and fragment of the
// address are not part of the match.
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case; empty for addresses without an authority
  int port = -1;       // explicit or the scheme's default; -1 when none
  std::string path;    // for addresses without an authority: everything after "scheme:"
  bool has_authority = false;
};

// Parses an absolute address; nullopt when it is not one.
std::optional<UrlParts> parse_url(std::string_view url);

// Glob over text: "**" matches any run of characters, "*" any run without "/", "?" one character.
bool glob_match(std::string_view pattern, std::string_view text);

bool url_matches(std::string_view pattern, std::string_view url);

// Same scheme, host and port.
bool same_origin(std::string_view a, std::string_view b);

}  // namespace host
