/*
 * Looks the version up through the invocation, with "0.0.0" also when it has no app.
 */
#include "shell/app_version.h"

#include "host/app.h"

namespace shell {

core::Json get_app_version(const core::Invocation& inv) {
  const auto* app = host::app_of(inv);
  if (!app) return "0.0.0";
  return app->context().identity.version.value_or("0.0.0");
}

}  // namespace shell
