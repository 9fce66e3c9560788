#pragma once
// Small text and environment helpers shared by the native code.
#include <optional>
#include <string>
#include <string_view>

namespace core {

// White space (ASCII: space, tab, line ends, form feed, vertical tab) trimmed from both ends.
std::string_view trim(std::string_view s);

// Bytes as UTF-8 text; invalid sequences become U+FFFD.
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// At most `limit` bytes of UTF-8 text, cut back to the last whole character.
std::string_view utf8_prefix(std::string_view text, std::size_t limit);

// Whether the text holds a control character (CR, LF, other C0, DEL), which no HTTP header may carry.
bool has_control_chars(std::string_view text);

// Text for one log line: control characters written as \n, \r, \t or \xHH, so that text from
// elsewhere (another program's command line, say) cannot break or forge a line.
std::string one_line(std::string_view text);

// An OS error in its ordinary textual form: "Permission denied (os error 13)".
std::string os_error_text(int errnum);

// The variable's value when it is set and valid UTF-8.
std::optional<std::string> env_text(const char* name);

}  // namespace core
