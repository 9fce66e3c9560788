#pragma once
// get_app_version: the version of the application's identity, "0.0.0" when none is configured.
#include "core/command.h"

namespace shell {

core::Json get_app_version(const core::Invocation& inv);

}  // namespace shell
