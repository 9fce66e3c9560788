/*
 * Brings the gateway of the runtime directory up on the gateway port, one call at a time under a
 * process-wide lock. Old installations are cleaned up first, because stopping their units can free
 * the port. Then the port probe and the check of the listener's process decide whether the call
 * ends early, replaces the listener or goes on. Only after that are the settings fixed, the
 * migration run and the child spawned.
 */
#include "gateway/supervisor/gateway_start.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>

#include "gateway/log.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/legacy_cleanup.h"
#include "gateway/supervisor/migration.h"
#include "gateway/supervisor/openclaw_json_fixups.h"
#include "gateway/supervisor/paths.h"
#include "gateway/supervisor/proc_info.h"
#include "gateway/supervisor/process_control.h"

namespace gateway {
namespace {

// Answers true when the runtime gateway already holds the port, or when we must not touch it.
bool runtime_gateway_serving() {
  auto rt = bundled_runtime_dir();
  // Without a runtime directory, or when lsof cannot be run, nothing can be told about the
  // listener, so the answer is true and the caller leaves it alone.
  if (!rt) return true;
  const auto lsof = run_command({"lsof", "-ti:" + std::to_string(kGatewayPort), "-sTCP:LISTEN"});
  if (!lsof) return true;
  std::istringstream words(lsof->out);
  // With -t lsof prints bare process ids, and -sTCP:LISTEN leaves out processes that merely have a
  // connection on this port number. One match is enough.
  for (std::string w; words >> w;) {
    auto pid = parse_pid(w);
    if (pid && is_runtime_gateway(*pid, *rt)) return true;
  }
  return false;
}

void replace_foreign_listener() {
  log()->info("ensure_gateway_running: {} occupied by non-bundled gateway, replacing with bundled", kGatewayPort);
  stop_gateway_process();
  // Ten probes half a second apart give the old listener about five seconds to let go. Running out
  // of attempts is not reported here; the caller probes the port again.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (!gateway_port_open()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
}

// <data dir>/logs/gateway.log opened for appending, or -1. The gateway's output holds
// conversation text: the folder is created 0700 and the file 0600, like the application's logs.
int open_gateway_log() {
  const fs::path data = tidaro_data_dir();
  ensure_private_dir(data);
  ::mkdir((data / "logs").c_str(), 0700);
  return ::open((data / "logs" / "gateway.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

bool gateway_port_open() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Any failure, of the socket or of the connect, reads as a closed port.
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(kGatewayPort);
  ::inet_pton(AF_INET, kGatewayHost, &addr.sin_addr);
  const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return open;
}

core::Result<void> ensure_gateway_running() {
  static std::mutex serial;
  std::lock_guard lock(serial);

  cleanup_legacy_gateway();
  cleanup_legacy_gateway_linux();

  if (gateway_port_open()) {
    if (runtime_gateway_serving()) return {};
    replace_foreign_listener();
    // Only gateways are ended: a program of another kind still holding the port keeps it.
    if (const auto held = foreign_listeners(); !held.empty() && gateway_port_open()) {
      std::string holders;
      for (const auto& h : held) holders += (holders.empty() ? "" : ", ") + h;
      log()->error("ensure_gateway_running: {} is held by {}, which is not a gateway; the gateway was not started",
                   kGatewayPort, holders);
      return core::fail("网关端口 " + std::to_string(kGatewayPort) + " 被其他程序占用（" + holders + "），网关未启动");
    }
  }
  kill_legacy_gateway_processes();

  const auto node = bundled_node_binary();
  if (!node) {
    log()->warn("ensure_gateway_running: bundled node not found");
    return {};
  }
  const auto rt = bundled_runtime_dir();
  if (!rt) {
    log()->warn("ensure_gateway_running: bundled runtime not found");
    return {};
  }
  const fs::path script = *rt / "openclaw" / "openclaw.mjs";
  std::error_code ec;
  if (!fs::exists(script, ec)) {
    log()->warn("ensure_gateway_running: openclaw.mjs not found: {}", script.string());
    return {};
  }
  log()->info("ensure_gateway_running: spawning bundled gateway ({} {})", node->string(), script.string());

  // These must come before the spawn: the child would otherwise start on the old settings and
  // session files.
  ensure_exec_full_access();
  ensure_compaction_defaults();
  ensure_openclaw_v81_upgrade(*node, script);

  const int log_fd = open_gateway_log();
  const auto spawned =
      spawn_detached({node->string(), script.string(), "gateway", "run", "--allow-unconfigured"},
                     {.stdout_fd = log_fd, .stderr_fd = log_fd});
  if (!spawned) log()->warn("ensure_gateway_running: gateway spawn failed: {}", spawned.error().text);
  // This is our own copy of the descriptor; without the close each start would leak one.
  if (log_fd >= 0) ::close(log_fd);
  return {};
}

}  // namespace gateway
