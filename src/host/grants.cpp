/*
 * Decides whether a caller may run an operation, and whether an address falls within the scopes
 * that came with the permission. check tries the denials first, then gathers the scopes of the
 * allowing grants that apply; scopes_admit can then test an address against that list. The tables
 * are only read, so nothing carries over between calls.
 */
#include "host/grants.h"

#include <glib.h>

#include "core/url_pattern.h"

namespace host {
namespace {

// Glob match over the whole label: "main-*" takes "main-2". An empty list matches nothing.
bool label_matches(const std::vector<std::string>& patterns, const std::string& label) {
  for (const auto& p : patterns)
    if (g_pattern_match_simple(p.c_str(), label.c_str())) return true;
  return false;
}

bool origin_matches(const CommandGrant& g, const Caller& caller) {
  if (g.origin == Origin::Local) return caller.local;
  return !caller.local && !g.remote_pattern.empty() && core::url_matches(g.remote_pattern, caller.page_url);
}

bool grant_applies(const CommandGrant& g, const Caller& caller) {
  return origin_matches(g, caller) &&
         (label_matches(g.webviews, caller.webview) || label_matches(g.windows, caller.window));
}

}  // namespace

std::string_view service_of(std::string_view op) { return op.substr(0, op.find('.')); }

GrantDecision check(const Grants& grants, std::string_view op, const Caller& caller) {
  GrantDecision d;
  if (auto it = grants.denied.find(op); it != grants.denied.end()) {
    // A denial looks at the origin alone; window and web view labels do not narrow it.
    for (const auto& g : it->second)
      if (origin_matches(g, caller)) return d;
  }
  auto it = grants.allowed.find(op);
  if (it == grants.allowed.end()) return d;
  // No early exit, since a later grant may add a further scope.
  for (const auto& g : it->second) {
    if (!grant_applies(g, caller)) continue;
    d.allowed = true;
    // Without a scope id, or with one not in the table, the grant still allows but adds no scope.
    if (g.scope_id) {
      if (auto s = grants.scopes.find(*g.scope_id); s != grants.scopes.end()) d.scopes.push_back(s->second);
    }
  }
  if (!d.allowed) return d;
  if (auto s = grants.service_scopes.find(service_of(op)); s != grants.service_scopes.end())
    d.service_scope = s->second;
  return d;
}

bool scope_admits(const GrantScope& scope, std::string_view url) {
  for (const auto& deny : scope.deny)
    if (core::url_matches(deny.url, url)) return false;
  for (const auto& allow : scope.allow)
    if (core::url_matches(allow.url, url)) return true;
  return false;
}

// One scope's denial overrules another's allow, so a match does not end the loop. An empty list
// admits nothing.
bool scopes_admit(const std::vector<GrantScope>& scopes, std::string_view url) {
  bool admitted = false;
  for (const auto& s : scopes) {
    for (const auto& deny : s.deny)
      if (core::url_matches(deny.url, url)) return false;
    if (scope_admits(s, url)) admitted = true;
  }
  return admitted;
}

}  // namespace host
