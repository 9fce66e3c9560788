#include "gateway/supervisor/process_control.h"

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "gateway/gateway_address.h"
#include "gateway/log.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/proc_info.h"
#include "gateway/supervisor/proc_scan.h"

namespace gateway {
namespace {

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

void run_kill(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"kill"};
  argv.insert(argv.end(), args.begin(), args.end());
  run_command(argv);
}

// Pids of processes matching the pattern that really are gateways we may signal.
std::vector<pid_t> confirmed_gateways(const char* pattern) {
  std::vector<pid_t> pids;
  const auto r = run_command({"pgrep", "-f", pattern});
  if (!r) return pids;
  for (const auto& line : lines(core::utf8_lossy(r->out))) {
    auto pid = parse_pid(core::trim(line));
    if (pid && may_signal(*pid) && cmdline_is_gateway(process_cmdline(*pid))) pids.push_back(*pid);
  }
  return pids;
}

// A command line as a log shows it: its arguments joined by spaces, on one line, at most 200 bytes.
std::string shown_cmdline(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
  text = core::one_line(text);
  if (text.size() > 200) text = text.substr(0, 200) + "…";
  return core::utf8_lossy(text);
}

// The listeners a port tool printed that we may signal and that are gateways by their command
// line; any other program holding the port is named in the log and left running.
std::vector<pid_t> signalable(const std::string& output) {
  std::vector<pid_t> pids;
  for (const auto& w : words(output)) {
    auto pid = parse_pid(w);
    if (!pid || !may_signal(*pid)) continue;
    const auto cmdline = process_cmdline(*pid);
    if (cmdline_is_gateway(cmdline)) {
      pids.push_back(*pid);
      continue;
    }
    log()->warn("stop_gateway_process: {} is held by pid {} ({}), which is not a gateway; left running", kGatewayPort,
                *pid, shown_cmdline(cmdline));
  }
  return pids;
}

}  // namespace

std::vector<std::string> foreign_listeners() {
  std::vector<std::string> held;
  const auto lsof = run_command({"lsof", "-ti:" + std::to_string(kGatewayPort), "-sTCP:LISTEN"});
  if (!succeeded(lsof)) return held;
  for (const auto& w : words(lsof->out)) {
    auto pid = parse_pid(w);
    if (!pid || *pid == ::getpid()) continue;
    const auto cmdline = process_cmdline(*pid);
    if (!cmdline_is_gateway(cmdline)) held.push_back("pid " + std::to_string(*pid) + " (" + shown_cmdline(cmdline) + ")");
  }
  return held;
}

void stop_gateway_process() {
  // 1. lsof: the listeners of the port.
  const auto lsof = run_command({"lsof", "-ti:" + std::to_string(kGatewayPort), "-sTCP:LISTEN"});
  if (succeeded(lsof) && !core::trim(lsof->out).empty()) {
    for (pid_t pid : signalable(lsof->out)) {
      run_kill({std::to_string(pid)});
      log()->info("stop_gateway_process: kill {}", pid);
    }
    return;
  }
  // 2. fuser: the processes using the port. It only lists them; we signal the ones we may.
  const auto fuser = run_command({"fuser", std::to_string(kGatewayPort) + "/tcp"});
  if (succeeded(fuser)) {
    for (pid_t pid : signalable(fuser->out)) run_kill({std::to_string(pid)});
    log()->info("stop_gateway_process: fuser -k {}/tcp", kGatewayPort);
    return;
  }
  // 3. pgrep: gateway processes by pattern.
  for (pid_t pid : confirmed_gateways("openclaw.mjs gateway")) {
    run_kill({std::to_string(pid)});
    log()->info("stop_gateway_process: pgrep kill {}", pid);
  }
}

void kill_legacy_gateway_processes() { kill_legacy_gateway_processes("/proc"); }

void kill_legacy_gateway_processes(const std::filesystem::path& proc_root) {
  for (const char* pattern : {"openclaw.mjs gateway", "openclaw-gateway"}) {
    for (pid_t pid : pids_matching(pattern, proc_root)) {
      if (!may_signal(pid) || !cmdline_is_gateway(process_cmdline(pid))) continue;
      run_kill({"-9", std::to_string(pid)});
      log()->info("kill_legacy_gateway: killed gateway pid {}", pid);
    }
  }
}

}  // namespace gateway
