/*
 * Brings up the browser bridge of the installed package and replaces one of another version. A
 * first blocking job gathers everything into a Plan: whether the package is there, the Node
 * binary, the version and the bridge found. The coroutine then decides: answer at once, or end a
 * stale bridge, wait for it briefly and start "doctor". The pid in bridge.json counts only after
 * the process itself has been checked. The answer does not wait for "doctor" to finish.
 */
#include "gateway/browser/bridge.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include "core/command.h"
#include "gateway/browser/chrome_package.h"
#include "gateway/log.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"
#include "gateway/supervisor/proc_info.h"
#include "core/text.h"

namespace gateway::browser {
namespace {

// Ten checks 200 ms apart give an old bridge about two seconds to end.
constexpr int kStopChecks = 10;
constexpr std::chrono::milliseconds kStopCheckInterval{200};
// "doctor" waits for its bridge to come up; one that takes longer than this is ended with its group.
constexpr std::chrono::seconds kDoctorTimeout{120};

std::string text_of(const fs::path& p) { return core::utf8_lossy(p.native()); }

// `inner` lies strictly below `outer` (both canonical).
bool lies_inside(const fs::path& inner, const fs::path& outer) {
  // Compares whole components, so /a/pkg-old is not inside /a/pkg although the text begins the
  // same. Equal paths use up both iterators together and give false.
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return i != inner.end();
}

// What bridge.json says and what that means for the installed package.
struct Found {
  // NoBridge also covers a recorded pid that is dead or belongs to another program; Stale is a
  // running package bridge whose version differs or is not recorded.
  enum class Kind { NoBridge, Current, Stale } kind = Kind::NoBridge;
  BridgeInfo info;
};

Found find_bridge(const fs::path& package_dir, const std::string& installed_version) {
  const auto info = read_bridge_info(bridge_file());
  if (!info || !process_is_alive(info->pid)) return {};
  if (!is_package_bridge(info->pid, package_dir)) {
    log()->info("ensure_tidaro_chrome_bridge: bridge.json 里的 pid {} 不是汐朵浏览器桥，按无桥处理",
                info->pid);
    return {};
  }
  // Tests for equality, not order: with 1.2.0 installed, a bridge recorded as 1.1.0 and one
  // recorded as 1.3.0 are both Stale.
  if (info->version && *info->version == installed_version) return {Found::Kind::Current, *info};
  return {Found::Kind::Stale, *info};
}

core::Task<void> sleep_for(std::chrono::milliseconds d) {
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, d);
  co_await timer.async_wait(boost::asio::use_awaitable);
}

// Starts "doctor" and leaves its end to the blocking pool; the failure's text when it cannot start.
std::optional<std::string> start_doctor(const fs::path& node, const fs::path& package_dir) {
  auto started = start_command({node.string(), (package_dir / "src" / "cli.js").string(), "doctor"},
                               {.timeout = kDoctorTimeout, .cwd = package_dir, .discard_output = true});
  if (!started) return started.error().text;
  // The posted job owns the child until finish_command takes it over, so start_doctor returns at
  // once. It can hold a thread of the blocking pool for as long as "doctor" runs, which
  // kDoctorTimeout bounds.
  auto reap = [child = std::make_shared<StartedCommand>(std::move(*started))]() mutable {
    finish_command(std::move(*child));  // only reaps it (or ends its group when it hangs)
  };
  boost::asio::post(core::Runtime::get().blocking_pool(), std::move(reap));
  return std::nullopt;
}

}  // namespace

fs::path bridge_file() { return tidaro_data_dir() / "chrome-bridge" / "bridge.json"; }

std::optional<BridgeInfo> read_bridge_info(const fs::path& path) {
  const auto text = read_file_text(path);
  if (!text) return std::nullopt;
  const auto parsed = core::parse_json(*text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const core::Json& doc = *parsed;
  const auto pid = doc.find("pid");
  // A parsed non-negative integer is stored as unsigned, so -5, 12.0 and "12" all count as no pid.
  if (pid == doc.end() || !pid->is_number_unsigned()) return std::nullopt;
  BridgeInfo info;
  // The mask makes the narrowing explicit: 4294967296 becomes 0, which is_package_bridge refuses.
  info.pid = static_cast<std::uint32_t>(pid->get<std::uint64_t>() & 0xffffffffu);
  if (auto v = doc.find("version"); v != doc.end() && v->is_string()) info.version = v->get<std::string>();
  return info;
}

bool cmdline_runs_package(const std::vector<std::string>& args, const fs::path& cwd,
                          const fs::path& package_dir) {
  std::error_code ec;
  // Package and arguments are both resolved through links, so a script started by way of a symlink
  // still matches the real folder.
  const fs::path package = fs::weakly_canonical(package_dir, ec);
  if (ec || package.empty()) return false;
  // Starts at 1 because argument 0 is the program itself, such as node, and not a script.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i].empty() || args[i].front() == '-') continue;
    fs::path arg(args[i]);
    if (arg.is_relative()) {
      // Without a working directory a relative argument cannot be placed and is skipped; absolute
      // ones can still match.
      if (cwd.empty()) continue;
      arg = cwd / arg;
    }
    const fs::path resolved = fs::weakly_canonical(arg, ec);
    if (!ec && lies_inside(resolved, package)) return true;
  }
  return false;
}

bool is_package_bridge(std::uint32_t pid, const fs::path& package_dir) {
  // Values above 0x7fffffff would turn negative as a pid_t, and kill reads zero and negative
  // numbers as groups or as every process: 4294967295 would become -1.
  if (pid == 0 || pid > 0x7fffffffu) return false;
  const auto p = static_cast<pid_t>(pid);
  if (!may_signal(p)) return false;
  std::error_code ec;
  const fs::path cwd = fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec);
  // An unreadable working directory is passed as an empty path, which leaves only absolute
  // arguments to decide.
  return cmdline_runs_package(process_cmdline(p), ec ? fs::path() : cwd, package_dir);
}

void stop_bridge_process(std::uint32_t pid) {
  run_command({"kill", "-TERM", std::to_string(pid)}, {.timeout = limits::system_tool});
}

core::Task<core::Json> ensure_tidaro_chrome_bridge() {
  const fs::path package_dir = tidaro_chrome_dir();
  struct Plan {
    bool installed = false;
    std::optional<fs::path> node;
    std::string version;
    Found found;
  };
  auto look = [package_dir] {
    Plan plan;
    std::error_code ec;
    plan.installed = fs::is_regular_file(package_dir / "src" / "cli.js", ec);
    if (!plan.installed) return plan;
    plan.node = bundled_node_binary();
    if (!plan.node) return plan;
    // A package without a readable version counts as 0.0.0, so a bridge that recorded another
    // version is Stale.
    plan.version = tidaro_chrome_version(package_dir).value_or("0.0.0");
    plan.found = find_bridge(package_dir, plan.version);
    return plan;
  };
  const Plan plan = co_await core::blocking(std::move(look));
  // A package that is not installed is a normal answer with ok true, while a missing Node below is
  // an error.
  if (!plan.installed) co_return core::Json{{"ok", true}, {"started", false}, {"reason", "not-installed"}};
  if (!plan.node) throw core::CommandError("找不到内置 node");

  if (plan.found.kind == Found::Kind::Current) {
    log()->info("ensure_tidaro_chrome_bridge: 桥已在运行（pid {}，版本 {}）", plan.found.info.pid, plan.version);
    co_return core::Json{
        {"ok", true}, {"started", false}, {"reason", "already-running"}, {"pid", plan.found.info.pid}};
  }
  if (plan.found.kind == Found::Kind::Stale) {
    const std::uint32_t pid = plan.found.info.pid;
    log()->info("ensure_tidaro_chrome_bridge: 桥版本 {} != {}，换代中（pid {}）",
                plan.found.info.version.value_or("?"), plan.version, pid);
    auto stop = [pid] { stop_bridge_process(pid); };
    co_await core::blocking(std::move(stop));
    // Ends early once the process is gone; after the last check the start goes ahead even if the
    // old one is still alive.
    for (int i = 0; i < kStopChecks && process_is_alive(pid); ++i) co_await sleep_for(kStopCheckInterval);
  }

  auto start = [node = *plan.node, package_dir] { return start_doctor(node, package_dir); };
  // A failed start is answered with ok false instead of an exception. Otherwise started means that
  // "doctor" was launched, not that the bridge is already up.
  if (const auto failure = co_await core::blocking(std::move(start))) {
    log()->warn("ensure_tidaro_chrome_bridge: 起桥失败（不致命）: {}", *failure);
    co_return core::Json{{"ok", false}, {"started", false}, {"error", *failure}};
  }
  log()->info("ensure_tidaro_chrome_bridge: 已通过 doctor 拉起桥（目录 {}）", text_of(package_dir));
  co_return core::Json{{"ok", true}, {"started", true}, {"dir", text_of(package_dir)}};
}

}  // namespace gateway::browser
