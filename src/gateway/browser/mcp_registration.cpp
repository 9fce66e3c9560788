/*
 * Registers the package's MCP server by running the openclaw command line with a JSON entry that
 * names the bundled node and the package's script. All prerequisites are looked up first, and a
 * missing one throws before any link is made or child is run. The installed copy is preferred as
 * the script to register, with the shipped one as the fallback.
 */
#include "gateway/browser/mcp_registration.h"

#include "core/command.h"
#include "gateway/browser/chrome_package.h"
#include "gateway/log.h"
#include "gateway/supervisor/find_openclaw.h"
#include "gateway/supervisor/openclaw_cli.h"
#include "gateway/supervisor/paths.h"
#include "core/text.h"

namespace gateway::browser {
namespace {

std::string text_of(const fs::path& p) { return core::utf8_lossy(p.native()); }

fs::path entry_script(const fs::path& package_dir) { return package_dir / "src" / "cli.js"; }

}  // namespace

// The ordered JSON type writes keys in insertion order, so "args" comes before "command". Invalid
// UTF-8 in a path is replaced instead of making dump throw.
std::string mcp_entry_text(const fs::path& script, const fs::path& node) {
  core::OrderedJson entry;
  entry["args"] = {text_of(script), "mcp", "--client", "openclaw"};
  entry["command"] = text_of(node);
  return entry.dump(-1, ' ', false, core::OrderedJson::error_handler_t::replace);
}

core::Json register_tidaro_chrome_mcp(bool probe) {
  const auto shipped_dir = shipped_chrome_dir();
  if (!shipped_dir) throw core::CommandError(kNoRuntimeDir);
  const fs::path shipped_script = entry_script(*shipped_dir);
  std::error_code ec;
  if (!fs::is_regular_file(shipped_script, ec))
    throw core::CommandError("找不到 " + text_of(shipped_script) + " —— 安装包里缺汐朵浏览器控件");
  const auto node = bundled_node_binary();
  if (!node) throw core::CommandError("找不到内置 node");
  const auto openclaw = find_openclaw_binary();
  if (!openclaw) throw core::CommandError("找不到 openclaw CLI，无法注册 MCP server");

  // Only informs the reply and the log. If the listing fails, already is false and the
  // registration goes on.
  const auto listed = run_openclaw(*openclaw, {"mcp", "list"}, limits::openclaw_query);
  const bool already = listed && core::utf8_lossy(listed->out).find(kMcpServerName) != std::string::npos;

  fs::path script = shipped_script;
  fs::path package_dir = *shipped_dir;
  // The installed copy wins as soon as its cli.js is a regular file. Script and package directory
  // change together, so the modules are linked next to the script that gets registered.
  if (fs::is_regular_file(entry_script(tidaro_chrome_dir()), ec)) {
    script = entry_script(tidaro_chrome_dir());
    package_dir = tidaro_chrome_dir();
  }
  // A failed link is only logged, and the entry is still registered.
  if (auto linked = link_chrome_node_modules(package_dir); !linked)
    log()->warn("register_tidaro_chrome_mcp: 链 node_modules 失败: {}", linked.error().text);

  const auto set = run_openclaw(*openclaw, {"mcp", "set", kMcpServerName, mcp_entry_text(script, *node)});
  // Two failures are told apart: the command gave no result at all, or it finished without
  // success, in which case its trimmed error output goes into the message.
  if (!set) throw core::CommandError("调用 openclaw 失败: " + set.error().text);
  if (!set->success())
    throw core::CommandError("openclaw mcp set 失败（" + set->status_text() + "）：" +
                             std::string(core::trim(core::utf8_lossy(set->err))));

  log()->info("register_tidaro_chrome_mcp: {} -> {} (already={}, probe={})", kMcpServerName,
              text_of(shipped_script), already, probe);
  return core::Json{{"ok", true},
                    {"name", kMcpServerName},
                    {"command", text_of(*node)},
                    {"script", text_of(shipped_script)},
                    {"alreadyRegistered", already}};
}

}  // namespace gateway::browser
