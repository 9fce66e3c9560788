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

#include "core/result.h"

namespace core {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case, an IPv6 literal in brackets; empty for addresses without an authority
  int port = -1;       // explicit or the scheme's default; -1 when none
  std::string path;    // for addresses without an authority: everything after "scheme:"
  std::string query;   // without the "?", still percent-encoded
  bool has_authority = false;
  bool port_written = false;  // the address names its port (even the scheme's default)
};

// Splits an absolute address ("scheme:..." or "scheme://[userinfo@]host[:port][/path][?query][#fragment]")
// into its parts, or says why it is not one. An address with an authority needs a host; its path has
// its dot segments removed ("/a/../b" is "/b") and is "/" at least. Addresses containing control
// characters or spaces are refused.
Result<UrlParts> split_url(std::string_view url);

// Parses an absolute address; nullopt when it is not one.
std::optional<UrlParts> parse_url(std::string_view url);

// The port an address of `scheme` has when it names none (http/ws 80, https/wss 443), else -1.
int default_port(std::string_view scheme);

// Glob over text: "**" matches any run of characters, "*" any run without "/", "?" one character.
bool glob_match(std::string_view pattern, std::string_view text);

bool url_matches(std::string_view pattern, std::string_view url);

// Same scheme, host and port.
bool same_origin(std::string_view a, std::string_view b);

// Whether `url` may be requested from a service at `origin`: an http or https address with the
// same scheme, host and port. The refusal names the address.
Result<void> http_url_on_origin(std::string_view origin, std::string_view url);

}  // namespace core
