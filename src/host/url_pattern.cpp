/*
 * Splits addresses into parts and matches them against scope patterns. parse_url() brings an
 * address to one form, with scheme and host in lower case and the port filled in, and
 * url_matches() and same_origin() compare that form. Addresses without "//" skip libcurl and keep
 * all text after the colon as their path. What can't be parsed matches no pattern and shares an
 * origin with nothing.
 */
#include "host/url_pattern.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace host {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower() needs a value in the range of unsigned char, hence the parameter type.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return -1;
}

bool valid_scheme(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

struct CurlUrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::optional<std::string> url_part(CURLU* u, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(u, part, &value, flags) != CURLUE_OK || !value) return std::nullopt;
  std::string out(value);
  curl_free(value);
  return out;
}

// Each star is tried against ever shorter rests of the text, beginning with the whole rest, so a
// star can also match nothing. Pattern and text must be used up together; a match of only the
// beginning fails.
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

std::optional<UrlParts> parse_url(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || !valid_scheme(url.substr(0, colon))) return std::nullopt;
  // The explicit length 3 keeps the leading NUL in the set. A NUL in the address would otherwise
  // end the text early when libcurl reads it through c_str().
  if (url.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos) return std::nullopt;
  UrlParts parts;
  parts.scheme = lower(url.substr(0, colon));
  const std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") {
    parts.path = std::string(rest);
    return parts;
  }

  std::unique_ptr<CURLU, CurlUrlDeleter> u(curl_url());
  if (!u) return std::nullopt;
  const std::string text(url);
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return std::nullopt;
  auto host = url_part(u.get(), CURLUPART_HOST);
  if (!host || host->empty()) return std::nullopt;
  parts.has_authority = true;
  parts.host = lower(*host);
  if (auto port = url_part(u.get(), CURLUPART_PORT)) {
    parts.port = std::atoi(port->c_str());
  } else {
    parts.port = default_port(parts.scheme);
  }
  parts.path = url_part(u.get(), CURLUPART_PATH).value_or("/");
  return parts;
}

bool url_matches(std::string_view pattern, std::string_view url) {
  const auto colon = pattern.find(':');
  if (colon == std::string_view::npos) return false;
  auto target = parse_url(url);
  if (!target || target->scheme != lower(pattern.substr(0, colon))) return false;
  std::string_view rest = pattern.substr(colon + 1);

  if (rest.substr(0, 2) != "//") return !target->has_authority && glob_match(rest, target->path);
  if (!target->has_authority) return false;
  rest.remove_prefix(2);

  const auto slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path_glob = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  if (authority == "*") return path_glob.empty() || glob_match(path_glob, target->path);

  std::string_view host_glob = authority;
  int port = default_port(target->scheme);
  if (const auto c = authority.rfind(':'); c != std::string_view::npos && authority.find(']') == std::string_view::npos) {
    host_glob = authority.substr(0, c);
    port = std::atoi(std::string(authority.substr(c + 1)).c_str());
  }
  if (target->port != port) return false;
  // A host holds no "/", so "*.example.com" also accepts "a.b.example.com", though not
  // "example.com" itself.
  if (!glob_match(lower(host_glob), target->host)) return false;
  return path_glob.empty() || glob_match(path_glob, target->path);
}

bool same_origin(std::string_view a, std::string_view b) {
  auto pa = parse_url(a);
  auto pb = parse_url(b);
  // Two equal "mailto:" addresses are not of the same origin, since neither has an authority.
  return pa && pb && pa->has_authority && pb->has_authority && pa->scheme == pb->scheme &&
         pa->host == pb->host && pa->port == pb->port;
}

}  // namespace host
