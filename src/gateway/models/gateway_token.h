#pragma once
// A new gateway token: a random (version 4) UUID written as 32 lowercase hexadecimal digits
// without hyphens, its bits from the kernel's cryptographic random source.
#include <string>

namespace gateway::models {

std::string new_gateway_token();

}  // namespace gateway::models
