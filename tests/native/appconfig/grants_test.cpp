/*
 * Pins down the permissions in the generated context: which operations are allowed, for which
 * window and origin, and with which URL scopes. Most tests read one shared copy of the default
 * grants. Others build grants for a different cloud origin to show that the HTTP scopes follow it.
 * A grant may carry a scope id, which leads to an entry in the scopes table, while the opener's
 * scope is stored under its service name instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "appconfig/context.h"
#include "appconfig/grants.h"
#include "appconfig/operation_sets.h"

namespace {

namespace ops = appconfig::ops;

const host::Grants& grants() {
  // Held by value, so the grants outlive the temporary context they are taken from.
  static const host::Grants g = appconfig::generate_context().grants;
  return g;
}

// Takes the part before the first dot: "http.x" gives "http". Without a dot, find returns npos and
// the whole name comes back.
std::string module_of(const std::string& op) { return op.substr(0, op.find('.')); }

TEST(Grants, OperationsPerModule) {
  std::map<std::string, std::size_t> per_module;
  for (const auto& [op, list] : grants().allowed) ++per_module[module_of(op)];
  // These counts add up to the 104 checked below, so a new operation needs both its module's count
  // and the total changed.
  const std::map<std::string, std::size_t> expected = {
      {"app", 8},  {"event", 4}, {"image", 5},   {"menu", 22},   {"path", 8},   {"resources", 1},
      {"tray", 12}, {"webview", 4}, {"window", 33}, {"http", 5}, {"opener", 2}};
  EXPECT_EQ(per_module, expected);
  EXPECT_EQ(grants().allowed.size(), 104u);
}

TEST(Grants, WindowHasItsDefaultSetAndTheTitleBarOperations) {
  // 28 + 5 gives the 33 window operations counted in the test above; a change in either set's size
  // stops the build here.
  static_assert(ops::kWindowDefaultSet.size() == 28);
  static_assert(ops::kWindowAddedSet.size() == 5);
  for (std::string_view op : ops::kWindowDefaultSet) EXPECT_TRUE(grants().allowed.contains(op)) << op;
  for (std::string_view op : ops::kWindowAddedSet) EXPECT_TRUE(grants().allowed.contains(op)) << op;
}

TEST(Grants, EveryGrantIsForTheLocalPageOfMain) {
  for (const auto& [op, list] : grants().allowed) {
    ASSERT_EQ(list.size(), 1u) << op;
    const host::CommandGrant& g = list.front();
    EXPECT_EQ(g.windows, std::vector<std::string>{"main"}) << op;
    EXPECT_TRUE(g.webviews.empty()) << op;
    EXPECT_EQ(g.origin, host::Origin::Local) << op;
    EXPECT_TRUE(g.remote_pattern.empty()) << op;
    // Both directions are checked: an HTTP operation must have a scope id, and an operation of
    // another module must not.
    EXPECT_EQ(g.scope_id.has_value(), module_of(op) == "http") << op;
  }
  EXPECT_TRUE(grants().denied.empty());
}

TEST(Grants, HttpOperationsCarryTheirOwnScope) {
  // The ids tie each operation to its own entry in the scopes table, so they must agree with the
  // id list in the next test.
  const std::map<std::string_view, int> expected = {{ops::kHttpFetch, 1},
                                                    {ops::kHttpFetchCancel, 2},
                                                    {ops::kHttpFetchSend, 3},
                                                    {ops::kHttpFetchReadBody, 4},
                                                    {ops::kHttpFetchCancelBody, 5}};
  for (const auto& [op, id] : expected) {
    const auto it = grants().allowed.find(op);
    ASSERT_NE(it, grants().allowed.end()) << op;
    EXPECT_EQ(it->second.front().scope_id, id) << op;
  }
}

TEST(Grants, OperationScopesAllowOnlyTheCloudOrigin) {
  const std::string pattern = std::string(appconfig::kCloudOrigin) + "/**";
  std::vector<int> ids;
  for (const auto& [id, scope] : grants().scopes) {
    ids.push_back(id);
    ASSERT_EQ(scope.allow.size(), 1u) << id;
    EXPECT_EQ(scope.allow.front().url, pattern) << id;
    EXPECT_TRUE(scope.deny.empty()) << id;
  }
  // The comparison is ordered, so the table has to yield its ids in ascending order, without gaps.
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Grants, OpenerScopeAllowsTheFourAddressKinds) {
  // The size check comes first, so a scope for a further service would fail the test even if the
  // opener's entry is right.
  ASSERT_EQ(grants().service_scopes.size(), 1u);
  const auto it = grants().service_scopes.find(ops::kOpenerService);
  ASSERT_NE(it, grants().service_scopes.end());
  std::vector<std::string> allowed;
  for (const auto& object : it->second.allow) allowed.push_back(object.url);
  EXPECT_EQ(allowed, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_TRUE(it->second.deny.empty());
}

TEST(Grants, OperationsOutsideTheSetsAreNotGranted) {
  // Besides ungranted operations, the list has bare module names and the empty string: the lookup
  // must match whole names, so "window" gains nothing from the grants below it.
  for (std::string_view op : {"window.maximize", "window.hide", "window.set_size",
                              "window.show", "opener.open_path", "connect_gateway", "http",
                              "window", ""}) {
    EXPECT_FALSE(grants().allowed.contains(op)) << op;
  }
}

// The context of a run whose cloud URL names another origin (TIDARO_API) grants that origin.
TEST(Grants, HttpScopesFollowTheCloudOriginOfTheRun) {
  const host::Grants g = appconfig::generate_context("http://other.example:9000").grants;
  // One scope per HTTP operation; without this check an empty table would pass the loop.
  ASSERT_EQ(g.scopes.size(), ops::kHttpSet.size());
  for (const auto& [id, scope] : g.scopes) {
    ASSERT_EQ(scope.allow.size(), 1u) << id;
    EXPECT_EQ(scope.allow.front().url, "http://other.example:9000/**") << id;
  }
}

TEST(Grants, ScopeFollowsTheConfiguredOrigin) {
  const host::Grants g = appconfig::build_grants("https://cloud.example.com:8443");
  // Scope 3 belongs to the send operation; at() throws if that id is missing.
  ASSERT_EQ(g.scopes.at(3).allow.size(), 1u);
  EXPECT_EQ(g.scopes.at(3).allow.front().url, "https://cloud.example.com:8443/**");
}

TEST(Grants, OriginPattern) {
  // The last two cases give the same pattern: a trailing slash on the origin must not be doubled
  // before the wildcard.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"http://127.0.0.1:18800", "http://127.0.0.1:18800/**"},
      {"https://cloud.example.com", "https://cloud.example.com/**"},
      {"https://cloud.example.com/", "https://cloud.example.com/**"},
  };
  for (const auto& [origin, pattern] : cases) EXPECT_EQ(appconfig::origin_pattern(origin), pattern);
}

}  // namespace
