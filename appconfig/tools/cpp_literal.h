#pragma once
// Quoting of arbitrary bytes for generated sources.
#include <string>
#include <string_view>

namespace embed {

// A double-quoted literal that C++ and the GNU assembler both read back as exactly `bytes`:
// printable ASCII stays as it is, quote and backslash are escaped, everything else becomes a
// three-digit octal escape (never a hex escape, which would swallow following digits).
std::string quoted_literal(std::string_view bytes);

}  // namespace embed
