#pragma once
// The grant check for the framework's own operations: a pure function of the grant tables, the
// operation's name and who calls it (window, web view, page origin).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/context.h"

namespace host {

struct Caller {
  std::string window;    // label of the calling window
  std::string webview;   // label of the calling web view (ours: the window's label)
  bool local = false;    // the page comes from the embedded front end
  std::string page_url;  // the page's address (matched by remote grants)
};

struct GrantDecision {
  bool allowed = false;
  std::vector<GrantScope> scopes;           // scopes named by the grants that applied
  std::optional<GrantScope> service_scope;  // scope of the operation's service, if any
};

// The service an operation belongs to: the text before its first ".".
std::string_view service_of(std::string_view op);

GrantDecision check(const Grants& grants, std::string_view op, const Caller& caller);

// An address is admitted by a scope when it matches an allow object and no deny object.
bool scope_admits(const GrantScope& scope, std::string_view url);
// Same, over all scopes given to one call: some scope admits and no scope denies.
bool scopes_admit(const std::vector<GrantScope>& scopes, std::string_view url);

}  // namespace host
