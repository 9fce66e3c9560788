#pragma once
// One shape for whatever can fail: a function that can fail answers Result<T>, the value or an
// Error saying why (std::expected, C++23). Not a variant of a value and a text, not an empty text
// meaning success, not errno as an int, not a record with an error field: the type tells the
// caller to look, and the why travels with the failure.
//
// Exceptions remain in two places only: a command body's failure at the command boundary
// (CommandError, whose text the page's call rejects with), and a step inside a coroutine whose
// failure ends the whole task with the user's text. (Start-up, where any failure ends the
// program, still lets its exceptions reach the shell's panic report.) Every new file follows this.
#include <expected>
#include <string>
#include <utility>

namespace core {

struct Error {
  std::string text;  // why, in the words the log or the page uses
  int os_code = 0;   // the errno behind it when the system refused, else 0
};

// `E` is Error unless a caller must tell kinds of failure apart (then a small type of its own).
template <typename T = void, typename E = Error>
using Result = std::expected<T, E>;

// The failure of a Result: `return core::fail("bad host name");`
inline std::unexpected<Error> fail(std::string text, int os_code = 0) {
  return std::unexpected(Error{std::move(text), os_code});
}

}  // namespace core
