#pragma once
// Finding an installed openclaw command line.
#include <filesystem>
#include <optional>

namespace gateway {

// The first hit of: the runtime's bin/openclaw; PATH; `sh|bash|zsh -c which`; well-known
// install locations; `which`; nvm, fnm, Volta, asdf and npm-global directories below HOME;
// `bash|zsh -l -c which`. Logs the hit (or a warning when there is none). Blocking: starts
// short-lived shells, each with a time-out.
std::optional<std::filesystem::path> find_openclaw_binary();

}  // namespace gateway
