/*
 * Answers with the configured version, or "0.0.0" without an application or version.
 */
#include "lib/app_version.h"

#include "host/app.h"

namespace shell {

host::Json get_app_version(const host::Invocation& inv) {
  if (!inv.app) return "0.0.0";
  return inv.app->context().identity.version.value_or("0.0.0");
}

}  // namespace shell
