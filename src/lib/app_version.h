#pragma once
// get_app_version: the version of the application's identity, "0.0.0" when none is configured.
#include "host/command.h"

namespace shell {

host::Json get_app_version(const host::Invocation& inv);

}  // namespace shell
