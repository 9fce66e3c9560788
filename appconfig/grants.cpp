/*
 * Builds the table of framework operations that the page in the main window may call. Each
 * operation gets one grant for that window and the local origin, and those of the HTTP set also
 * carry a scope id that leads to their pattern in grants.scopes. The opener's patterns are filed
 * under its service name instead.
 */
#include "appconfig/grants.h"

#include <array>
#include <span>

#include "appconfig/operation_sets.h"

namespace appconfig {
namespace {

host::CommandGrant main_window_grant(std::optional<int> scope_id = std::nullopt) {
  host::CommandGrant grant;
  grant.windows = {std::string(kMainWindow)};
  grant.origin = host::Origin::Local;
  grant.scope_id = scope_id;
  return grant;
}

// Assignment replaces an earlier entry, so an operation listed in two sets still ends up with one
// grant.
void allow_all(host::Grants& grants, std::span<const std::string_view> operations) {
  for (std::string_view op : operations) grants.allowed[std::string(op)] = {main_window_grant()};
}

host::GrantScope allow_urls(std::initializer_list<std::string_view> patterns) {
  host::GrantScope scope;
  for (std::string_view p : patterns) scope.allow.push_back({std::string(p)});
  return scope;
}

}  // namespace

std::string origin_pattern(std::string_view origin) {
  std::string pattern(origin);
  while (!pattern.empty() && pattern.back() == '/') pattern.pop_back();
  return pattern + "/**";
}

host::Grants build_grants(std::string_view cloud_origin) {
  host::Grants grants;
  allow_all(grants, ops::kAppInfoSet);
  allow_all(grants, ops::kEventSet);
  allow_all(grants, ops::kImageSet);
  allow_all(grants, ops::kMenuSet);
  allow_all(grants, ops::kPathSet);
  allow_all(grants, ops::kResourcesSet);
  allow_all(grants, ops::kTraySet);
  allow_all(grants, ops::kWebviewSet);
  allow_all(grants, ops::kWindowDefaultSet);
  allow_all(grants, ops::kWindowAddedSet);
  allow_all(grants, ops::kOpenerSet);

  // Each HTTP request operation has a scope of its own, all allowing the cloud origin only.
  const std::string cloud = origin_pattern(cloud_origin);
  int scope_id = 1;
  for (std::string_view op : ops::kHttpSet) {
    // The id in the grant and the key in scopes must be the same number.
    grants.allowed[std::string(op)] = {main_window_grant(scope_id)};
    grants.scopes[scope_id] = allow_urls({cloud});
    ++scope_id;
  }

  grants.service_scopes[std::string(ops::kOpenerService)] =
      allow_urls({"mailto:*", "tel:*", "http://*", "https://*"});
  return grants;
}

}  // namespace appconfig
