#pragma once
// Small text and environment helpers shared by the supervisor's files.
#include <optional>
#include <string>
#include <string_view>

namespace gateway {

// White space trimmed from both ends (ASCII white space, as the tools print it).
std::string trim(std::string_view s);

// Bytes as UTF-8 text; invalid sequences become U+FFFD.
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// An OS error in its ordinary textual form: "Permission denied (os error 13)".
std::string os_error_text(int errnum);

// The variable's value when it is set and valid UTF-8.
std::optional<std::string> env_text(const char* name);

}  // namespace gateway
