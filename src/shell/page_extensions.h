#pragma once
// Where the app's web-process extension (src/page_extension) lives: the folder web-extensions
// beside the program (the build tree, `make run`), else lib/tidaro/web-extensions beside the
// program's folder (an installed layout, like the bundled runtime). Found from the program's own
// file only: nothing in the environment or in a user's files can point WebKit at other code.
#include <filesystem>
#include <optional>

namespace shell {

// The extension folder for the program file `exe`, if one of the two exists.
std::optional<std::filesystem::path> page_extensions_directory(const std::filesystem::path& exe);

// The same for the running program (/proc/self/exe).
std::optional<std::filesystem::path> page_extensions_directory();

}  // namespace shell
