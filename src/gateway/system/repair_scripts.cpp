/*
 * Finds the support directory, maps an action key to its script and starts that script in a
 * terminal. Both commands look the directory up afresh on each call and both go through
 * support_script_path, so the status lists the actions whose scripts are present at that moment.
 */
#include "gateway/system/repair_scripts.h"

#include <glib.h>

#include "core/shipped_dir.h"
#include "core/text.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/paths.h"

namespace gateway {
namespace {

namespace fs = std::filesystem;

bool is_dir(const fs::path& p) {
  // With an error code, a path that cannot be examined counts as no directory instead of throwing.
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string path_text(const fs::path& p) { return core::utf8_lossy(p.string()); }

}  // namespace

std::optional<fs::path> bundled_support_dir() {
  if (const auto exe = own_executable())
    if (auto shipped = core::shipped_dir(*exe, "support")) return shipped;
  if (fs::path data = tidaro_data_dir() / "support"; is_dir(data)) return data;
  return std::nullopt;
}

std::optional<std::vector<std::string>> support_script_path(const fs::path& dir, std::string_view action) {
  for (const auto& a : kRepairActions) {
    if (action != a.key) continue;
    const fs::path script = dir / (std::string(a.script) + ".sh");
    std::error_code ec;
    if (!fs::is_regular_file(script, ec)) return std::nullopt;
    return std::vector<std::string>{"bash", path_text(script)};
  }
  return std::nullopt;
}

std::vector<std::string> terminal_command(std::string_view terminal, const std::string& script) {
  const std::string t(terminal);
  if (t == "gnome-terminal") return {t, "--", "bash", script};
  if (t == "xfce4-terminal") {
    // The quoted text is allocated by GLib, so it is copied into the command before being freed. A
    // path /opt/a b/x.sh gives the single argument: bash '/opt/a b/x.sh'.
    gchar* quoted = g_shell_quote(script.c_str());
    std::string command = std::string("bash ") + quoted;
    g_free(quoted);
    return {t, "-e", command};
  }
  // Here the program and its argument stay separate words after -e, so a space in the path needs
  // no quoting.
  return {t, "-e", "bash", script};
}

core::Json cmd_get_support_status(const core::Invocation&) {
  const auto dir = bundled_support_dir();
  core::Json actions = core::Json::array();
  if (dir)
    for (const auto& a : kRepairActions)
      if (support_script_path(*dir, a.key)) actions.push_back(a.key);
  return {{"available", dir.has_value()},
          {"dir", dir ? core::Json(path_text(*dir)) : core::Json(nullptr)},
          {"actions", actions}};
}

core::Json cmd_run_support_fix(const core::Invocation& call) {
  const std::string& action = call.args.str("action");
  const auto dir = bundled_support_dir();
  if (!dir) throw core::CommandError("未找到修复脚本目录（support）");
  const auto script = support_script_path(*dir, action);
  if (!script) throw core::CommandError("未找到动作对应的修复脚本：" + action);
  const std::string& path = script->back();

  // The terminal (or the script) lives on by itself; an intermediate process is reaped at once,
  // so none of them becomes our zombie. It shares our standard streams.
  DetachedOptions options;
  options.inherit_stdio = true;
  // Only a failure to start moves on to the next terminal; what happens inside a started one is
  // not seen here.
  for (const char* terminal : kTerminals)
    if (spawn_detached(terminal_command(terminal, path), options))
      return "已启动修复脚本，请在弹出的终端窗口里按提示操作。";
  // Last resort when no terminal starts: bash runs the script directly, on our own standard
  // streams. Only this attempt's error is reported.
  if (auto started = spawn_detached(*script, options); !started)
    throw core::CommandError(started.error().text);
  return "已启动修复脚本，请在弹出的终端窗口里按提示操作。";
}

}  // namespace gateway
