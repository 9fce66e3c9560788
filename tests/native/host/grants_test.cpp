/*
 * Exercises the permission decision for page calls, from a hand-built table through check() to the
 * address filters that use its result. A decision depends on the operation name and on the
 * caller's window, webview, origin and address, and it carries the scopes of the grants that
 * applied. Those scopes then go to scope_admits or scopes_admit, or to http_allowed, which also
 * compares the address with the configured service origin. The last test covers header text, which
 * needs no grant.
 */
#include <gtest/gtest.h>

#include "host/grants.h"
#include "host/plugins/http_policy.h"

namespace host {
namespace {

// A small table in the shape the application's is built: every grant for window "main" and the
// local page; the HTTP operations scoped to one HTTPS host; the opener's default schemes.
Grants fixture() {
  Grants g;
  // Without an argument the grant carries no scope id, as for the window, event, app and opener
  // operations.
  const auto main_only = [](std::optional<int> scope = std::nullopt) {
    return std::vector<CommandGrant>{CommandGrant{{"main"}, {}, Origin::Local, "", scope}};
  };
  for (const char* op : {"window.minimize", "window.toggle_maximize", "window.internal_toggle_maximize",
                         "window.close", "window.set_title", "window.start_dragging", "window.is_maximized",
                         "event.listen", "event.unlisten", "event.emit", "app.version", "opener.open_url",
                         "opener.reveal_item_in_dir"})
    g.allowed[op] = main_only();
  // Ids tie a grant to its entry in g.scopes. Each HTTP operation gets its own id, from 1 for
  // http.fetch to 5 for http.fetch_cancel_body, though all five entries hold the same pattern.
  int scope = 1;
  for (const char* op : {"http.fetch", "http.fetch_cancel", "http.fetch_send", "http.fetch_read_body",
                         "http.fetch_cancel_body"}) {
    // The grant takes the id before the next line uses and advances it; swapping the two would
    // point each grant at the following operation's entry.
    g.allowed[op] = main_only(scope);
    g.scopes[scope++] = GrantScope{{ScopeObject{"https://cloud.example.com/**"}}, {}};
  }
  // Keyed by the part of the operation name before the dot, so both opener operations share it. It
  // comes back as service_scope, apart from the scopes of single grants.
  g.service_scopes["opener"] =
      GrantScope{{ScopeObject{"mailto:*"}, ScopeObject{"tel:*"}, ScopeObject{"http://*"}, ScopeObject{"https://*"}},
                 {}};
  return g;
}

// The fields are window label, webview label, whether the page is local, and its address.
const Caller kMain{"main", "main", true, "tidaro://localhost/index.html"};

TEST(Grants, Decisions) {
  const Grants g = fixture();
  struct Case {
    const char* op;
    Caller caller;
    bool allowed;
  };
  const Caller other_window{"settings", "settings", true, "tidaro://localhost/index.html"};
  // Same labels as kMain, so only the origin can cause a refusal.
  const Caller remote{"main", "main", false, "https://evil.example/"};
  const std::vector<Case> cases = {
      {"window.start_dragging", kMain, true},
      {"window.start_dragging", other_window, false},
      {"window.toggle_maximize", kMain, true},
      {"window.internal_toggle_maximize", kMain, true},
      {"window.maximize", kMain, false},
      {"window.hide", kMain, false},
      {"window.set_size", kMain, false},
      {"opener.open_path", kMain, false},
      {"event.listen", kMain, true},
      {"http.fetch", kMain, true},
      // An application command is no framework operation and never appears in the table.
      {"connect_gateway", kMain, false},
      {"", kMain, false},
  };
  for (const auto& c : cases) EXPECT_EQ(check(g, c.op, c.caller).allowed, c.allowed) << c.op << " " << c.caller.window;
  // Goes through the whole table, so an operation added to the fixture is checked against the
  // remote page too.
  for (const auto& [op, _] : g.allowed) EXPECT_FALSE(check(g, op, remote).allowed) << "remote page: " << op;
}

TEST(Grants, WebviewLabelAlsoApplies) {
  Grants g;
  // The window list is empty and only the webview pattern is set; the two callers below swap their
  // labels to show which one is compared.
  g.allowed["window.close"] = {CommandGrant{{}, {"panel-*"}, Origin::Local, "", std::nullopt}};
  EXPECT_TRUE(check(g, "window.close", Caller{"main", "panel-1", true, ""}).allowed);
  EXPECT_FALSE(check(g, "window.close", Caller{"panel-1", "main", true, ""}).allowed);
}

TEST(Grants, RemoteGrantNeedsMatchingAddress) {
  Grants g;
  g.allowed["app.version"] = {CommandGrant{{"*"}, {}, Origin::Remote, "https://docs.example.com/**", std::nullopt}};
  EXPECT_TRUE(check(g, "app.version", Caller{"main", "main", false, "https://docs.example.com/a"}).allowed);
  EXPECT_FALSE(check(g, "app.version", Caller{"main", "main", false, "https://evil.example.com/a"}).allowed);
  // The "*" window pattern fits kMain, yet a remote grant does not extend to the local page.
  EXPECT_FALSE(check(g, "app.version", kMain).allowed);
}

TEST(Grants, DenialWins) {
  Grants g = fixture();
  // The fixture's grant for the same operation stays in place, so the refusal can come only from
  // this entry.
  g.denied["window.close"] = {CommandGrant{{"main"}, {}, Origin::Local, "", std::nullopt}};
  EXPECT_FALSE(check(g, "window.close", kMain).allowed);
}

TEST(Grants, ScopesOfAppliedGrantsAndService) {
  const Grants g = fixture();
  const GrantDecision fetch = check(g, "http.fetch", kMain);
  // Stops here on an empty list, since the next line indexes it. One entry also shows that the
  // other four HTTP scopes do not leak into this decision.
  ASSERT_EQ(fetch.scopes.size(), 1u);
  EXPECT_EQ(fetch.scopes[0].allow[0].url, "https://cloud.example.com/**");
  EXPECT_FALSE(fetch.service_scope.has_value());
  const GrantDecision open = check(g, "opener.open_url", kMain);
  ASSERT_TRUE(open.service_scope.has_value());
  EXPECT_TRUE(open.scopes.empty());
  EXPECT_FALSE(check(g, "window.hide", kMain).service_scope.has_value());
}

TEST(Grants, OpenerScope) {
  // Copies the scope out of the temporary decision, which is gone after this statement.
  const GrantScope scope = *check(fixture(), "opener.open_url", kMain).service_scope;
  for (const char* url : {"https://example.com/page", "http://example.com", "mailto:a@example.com", "tel:+86123"})
    EXPECT_TRUE(scope_admits(scope, url)) << url;
  for (const char* url : {"chrome://extensions", "file:///etc/passwd", "javascript:alert(1)", "ftp://x/"})
    EXPECT_FALSE(scope_admits(scope, url)) << url;
}

TEST(Grants, DenyObjectBeatsAllow) {
  // The first list allows and the second denies; bad.example fits both, and the denial decides.
  const GrantScope scope{{ScopeObject{"https://*"}}, {ScopeObject{"https://bad.example/**"}}};
  EXPECT_TRUE(scope_admits(scope, "https://good.example/"));
  EXPECT_FALSE(scope_admits(scope, "https://bad.example/x"));
  const GrantScope other{{ScopeObject{"https://bad.example/**"}}, {}};
  // One scope allows the address outright, but a deny object in any scope of the list counts
  // against all of them.
  EXPECT_FALSE(scopes_admit({other, scope}, "https://bad.example/x"));
  // No scopes means nothing is admitted, not that there is no restriction.
  EXPECT_FALSE(scopes_admit({}, "https://good.example/"));
}

TEST(HttpPolicy, GrantedScopeAndServiceOrigin) {
  const std::vector<GrantScope> scopes = check(fixture(), "http.fetch", kMain).scopes;
  const std::string origin = "https://cloud.example.com";
  struct Case {
    const char* url;
    bool allowed;
  };
  // The port matters: 8443 is refused because an address without a port means 443 for https. Text
  // that doesn't parse as a URL is refused as well.
  const std::vector<Case> cases = {
      {"https://cloud.example.com/api/upload", true},
      {"https://cloud.example.com/any/path?with=query", true},
      {"http://cloud.example.com/api/upload", false},
      {"https://other.example.com/api/upload", false},
      {"https://cloud.example.com:8443/api/upload", false},
      {"ftp://cloud.example.com/x", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
  };
  for (const auto& c : cases) EXPECT_EQ(http_allowed(scopes, origin, c.url).has_value(), c.allowed) << c.url;
  // The scope allows the host, but the configured service now lives elsewhere.
  EXPECT_FALSE(http_allowed(scopes, "https://moved.example.com", "https://cloud.example.com/x"));
  // The error must name the refused address, so that the page's developer can tell which request
  // failed.
  EXPECT_NE(http_allowed(scopes, origin, "https://other.example.com/x").error().text.find("https://other.example.com/x"),
            std::string::npos);
}

TEST(HttpPolicy, HeaderText) {
  EXPECT_TRUE(header_text_ok("Bearer abc.def"));
  EXPECT_TRUE(header_text_ok("a\tb"));
  // CR LF would end this header and let the rest pass as a header of its own; a tab is legal
  // inside a value.
  EXPECT_FALSE(header_text_ok("abc\r\nX-Injected: 1"));
  EXPECT_FALSE(header_text_ok(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace host
