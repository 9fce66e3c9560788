/*
 * Splits URLs into normalised parts and decides from those parts, not from the raw text, whether a
 * URL fits a pattern or an origin. split_url does the work: it lowercases scheme and host,
 * rewrites numeric IPv4 hosts and fills in the default port. parse_url drops its error text, and
 * url_matches, same_origin and http_url_on_origin build on that. A URL that does not parse
 * therefore matches no pattern and shares no origin, not even with itself.
 */
#include "core/url_pattern.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "core/glib_handles.h"

namespace core {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool valid_scheme(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

std::string why_invalid(const GError* error) {
  if (error && error->domain == G_URI_ERROR) {
    switch (error->code) {
      case G_URI_ERROR_BAD_SCHEME:
        return "bad scheme";
      case G_URI_ERROR_BAD_USER:
      case G_URI_ERROR_BAD_PASSWORD:
      case G_URI_ERROR_BAD_AUTH_PARAMS:
        return "bad user information";
      case G_URI_ERROR_BAD_HOST:
        return "bad host name";
      case G_URI_ERROR_BAD_PORT:
        return "port number was not a decimal number between 0 and 65535";
      case G_URI_ERROR_BAD_PATH:
        return "bad path";
      case G_URI_ERROR_BAD_QUERY:
        return "bad query";
      case G_URI_ERROR_BAD_FRAGMENT:
        return "bad fragment";
      default:
        break;
    }
  }
  return "malformed input";
}

// A host written as an IPv4 number in one of the older forms ("2130706433", "0x7f.1", "127.1",
// "0177.0.0.1") in dotted-decimal form, as the HTTP client reads it, so that an address cannot
// reach 127.0.0.1 while looking like another host. Anything else is left as it is.
std::string dotted_ipv4(const std::string& host) {
  // Up to four parts are read, and n ends as the number of dots.
  unsigned long parts[4] = {0, 0, 0, 0};
  int n = 0;
  const char* c = host.c_str();
  for (;;) {
    // strtoul would accept leading blanks or a sign; asking for a digit first keeps those, and
    // empty parts, out.
    if (!std::isdigit(static_cast<unsigned char>(*c))) return host;
    errno = 0;
    char* end = nullptr;
    // Base 0 reads "0x7f" as hexadecimal and "0177" as octal, both 127. In "08" it stops at the 8,
    // which is neither a dot nor the end, so the host stays as written.
    parts[n] = std::strtoul(c, &end, 0);
    // Overflow yields ULONG_MAX, which with a 32-bit unsigned long would pass the range check
    // below as 255.255.255.255.
    if (errno == ERANGE) return host;
    c = end;
    if (*c == '\0') break;
    if (*c != '.' || n == 3) return host;
    ++n;
    ++c;
  }
  unsigned long address = 0;
  switch (n) {
    case 0:
      if (parts[0] > 0xffffffffUL) return host;
      address = parts[0];
      break;
    case 1:
      if (parts[0] > 0xff || parts[1] > 0xffffff) return host;
      address = parts[0] << 24 | parts[1];
      break;
    case 2:
      if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xffff) return host;
      address = parts[0] << 24 | parts[1] << 16 | parts[2];
      break;
    default:
      if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xff || parts[3] > 0xff) return host;
      address = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
      break;
  }
  return std::to_string(address >> 24 & 0xff) + "." + std::to_string(address >> 16 & 0xff) + "." +
         std::to_string(address >> 8 & 0xff) + "." + std::to_string(address & 0xff);
}

// A host name (after percent-decoding) with none of the characters that end or split a host.
bool host_name_ok(std::string_view host) {
  return host.find_first_of(" \r\n\t/:#?!@{}[]\\$'\"^`*<>=;,+&()%") == std::string_view::npos;
}

// "%" not starting an escape, after the authority, written as "%25": the HTTP client sends such
// addresses as they are, so they are addresses here too.
std::string escape_stray_percent(std::string_view url, std::size_t authority_start) {
  std::string out;
  out.reserve(url.size());
  const std::size_t tail = url.find_first_of("/?#", authority_start);
  for (std::size_t i = 0; i < url.size(); ++i) {
    out += url[i];
    if (url[i] == '%' && tail != std::string_view::npos && i > tail &&
        !(i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(url[i + 2]))))
      out += "25";
  }
  return out;
}

bool glob_at(std::string_view p, std::string_view t) {
  while (!p.empty()) {
    if (p.substr(0, 2) == "**") {
      p.remove_prefix(2);
      for (std::size_t i = 0; i <= t.size(); ++i)
        if (glob_at(p, t.substr(i))) return true;
      return false;
    }
    if (p.front() == '*') {
      p.remove_prefix(1);
      for (std::size_t i = 0; i <= t.size(); ++i) {
        if (glob_at(p, t.substr(i))) return true;
        // Checked after the attempt at i, so the rest of the pattern may itself begin at this "/",
        // but the star never swallows it.
        if (i < t.size() && t[i] == '/') return false;
      }
      return false;
    }
    if (t.empty()) return false;
    if (p.front() != '?' && p.front() != t.front()) return false;
    p.remove_prefix(1);
    t.remove_prefix(1);
  }
  return t.empty();
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) { return glob_at(pattern, text); }

int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  // Also what split_url stores as the port for such a scheme when none is written, so two of these
  // URLs still compare equal by port.
  return -1;
}

Result<UrlParts> split_url(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return fail("not an absolute URL");
  if (!valid_scheme(url.substr(0, colon))) return fail("bad scheme");
  // The length is given because the set itself holds a NUL. A NUL in the URL would end the C
  // string handed to GLib early, leaving the remainder unchecked.
  if (url.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
    return fail("malformed input");
  UrlParts parts;
  parts.scheme = lower(url.substr(0, colon));
  const std::string_view rest = url.substr(colon + 1);
  // No authority, as in "mailto:a": everything after the colon becomes the path, a "?" included.
  if (rest.substr(0, 2) != "//") {
    parts.path = std::string(rest);
    return parts;
  }
  if (std::any_of(rest.begin(), rest.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
    return fail("malformed input");

  // Path and query stay percent-encoded; the host is decoded (and a non-ASCII name turned into its
  // ASCII form), so that one host has one spelling.
  const std::string text = escape_stray_percent(url, colon + 3);
  GErrorOut error;
  const GOwned<GUri, g_uri_unref> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, error.out()));
  if (!uri) return fail(why_invalid(error.get()));
  const char* host = g_uri_get_host(uri.get());
  if (!host || !*host) return fail("no host part in the URL");
  parts.host = lower(host);
  if (parts.host.find(':') != std::string::npos) {  // an IPv6 literal; its zone id is not part of the host
    if (const auto zone = parts.host.find('%'); zone != std::string::npos) parts.host.erase(zone);
    // GLib gives an IPv6 host without its brackets; they are put back so that it compares equal to
    // a pattern's "[::1]".
    parts.host = "[" + parts.host + "]";
  } else if (!host_name_ok(parts.host)) {
    return fail("bad host name");
  } else {
    parts.host = dotted_ipv4(parts.host);
  }
  parts.has_authority = true;
  // Tells ":443" written out from a default filled in, since port is 443 for https either way.
  parts.port_written = g_uri_get_port(uri.get()) >= 0;
  parts.port = parts.port_written ? g_uri_get_port(uri.get()) : default_port(parts.scheme);
  parts.path = g_uri_get_path(uri.get());
  if (parts.path.empty()) parts.path = "/";
  if (const char* query = g_uri_get_query(uri.get())) parts.query = query;
  return parts;
}

std::optional<UrlParts> parse_url(std::string_view url) {
  auto parts = split_url(url);
  if (!parts) return std::nullopt;
  return std::move(*parts);
}

bool url_matches(std::string_view pattern, std::string_view url) {
  const auto colon = pattern.find(':');
  if (colon == std::string_view::npos) return false;
  auto target = parse_url(url);
  // The scheme is compared literally, without wildcards.
  if (!target || target->scheme != lower(pattern.substr(0, colon))) return false;
  std::string_view rest = pattern.substr(colon + 1);

  if (rest.substr(0, 2) != "//") return !target->has_authority && glob_match(rest, target->path);
  if (!target->has_authority) return false;
  rest.remove_prefix(2);

  // A pattern without a slash after the authority has an empty path glob, which accepts every
  // path. The query is never compared.
  const auto slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path_glob = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  // A lone "*" accepts any host on any port, so it returns before the port check.
  if (authority == "*") return path_glob.empty() || glob_match(path_glob, target->path);

  std::string_view host_glob = authority;
  int port = default_port(target->scheme);
  // The port follows the last ':' unless that ':' lies inside an IPv6 literal ("[::1]", "[::1]:8080").
  if (const auto c = authority.rfind(':');
      c != std::string_view::npos && (authority.front() != '[' || (c > 0 && authority[c - 1] == ']'))) {
    host_glob = authority.substr(0, c);
    port = std::atoi(std::string(authority.substr(c + 1)).c_str());
  }
  if (target->port != port) return false;
  // A host has no "/", so "*" spans dots here: "*.lan" fits "a.b.lan" but not "lan".
  if (!glob_match(lower(host_glob), target->host)) return false;
  return path_glob.empty() || glob_match(path_glob, target->path);
}

bool same_origin(std::string_view a, std::string_view b) {
  auto pa = parse_url(a);
  auto pb = parse_url(b);
  return pa && pb && pa->has_authority && pb->has_authority && pa->scheme == pb->scheme &&
         pa->host == pb->host && pa->port == pb->port;
}

Result<void> http_url_on_origin(std::string_view origin, std::string_view url) {
  auto parts = parse_url(url);
  if (!parts || !parts->has_authority || (parts->scheme != "http" && parts->scheme != "https"))
    return fail("url not allowed (only http and https): " + std::string(url));
  if (!same_origin(url, origin)) return fail("url not allowed (not the service origin): " + std::string(url));
  return {};
}

}  // namespace core
