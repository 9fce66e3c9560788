#pragma once
// The repair scripts shipped in the support directory, one Bash script per action, and starting
// one in a new terminal window so that the user can follow its prompts. The application never
// waits for a script or learns its outcome.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/json.h"

namespace gateway {

// Action keys and their scripts' base names, in the order get_support_status lists them.
struct RepairAction {
  const char* key;
  const char* script;
};
inline constexpr RepairAction kRepairActions[] = {
    {"restart", "fix-gateway-restart"}, {"medium", "fix-gateway-medium"},  {"severe", "fix-gateway-severe"},
    {"config", "fix-openclaw-config"},  {"key401", "fix-minimax-401-key"}, {"leftover", "fix-openclaw-leftover"},
};

// Terminal programs tried in order; each gets the script through its own way of running a
// command (`TerminalCommand`).
inline constexpr const char* kTerminals[] = {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal",
                                             "xterm"};

// The first directory of: <exe dir>/support, <exe dir>/../lib/tidaro/support,
// <data dir>/support (a link to a directory counts), or none.
std::optional<std::filesystem::path> bundled_support_dir();

// The program and arguments that run an action's script ("bash", <dir>/<script>.sh), when the
// action is known (exact key) and its script is a regular file; else none.
std::optional<std::vector<std::string>> support_script_path(const std::filesystem::path& dir, std::string_view action);

// The command line that opens `terminal` running `bash <script>`. xfce4-terminal takes the
// command as one argument that it splits itself, so the path is shell-quoted there.
std::vector<std::string> terminal_command(std::string_view terminal, const std::string& script);

// get_support_status: {available, dir (string or null), actions}.
core::Json cmd_get_support_status(const core::Invocation& call);

// run_support_fix {action}: the notice that the script was started, or a failure text.
core::Json cmd_run_support_fix(const core::Invocation& call);

}  // namespace gateway
