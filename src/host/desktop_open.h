#pragma once
// Hands an address to the desktop's default handler for its scheme.
#include <string>

namespace host {

// Empty on success, else the reason.
std::string open_with_default_handler(const std::string& url);

}  // namespace host
