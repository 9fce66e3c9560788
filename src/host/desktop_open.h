#pragma once
// Hands an address to the desktop's default handler for its scheme.
#include <string>

#include "core/result.h"

namespace host {

core::Result<void> open_with_default_handler(const std::string& url);

}  // namespace host
