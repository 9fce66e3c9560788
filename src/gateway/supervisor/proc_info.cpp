/*
 * Reads single facts about a process from /proc and combines them into the tests made before a
 * signal is sent. A file that cannot be read, as when the process has just ended, gives the
 * negative or empty answer. The answers describe one moment, so they belong right before their
 * use.
 */
#include "gateway/supervisor/proc_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>

#include "gateway/supervisor/json_file.h"

namespace gateway {
namespace {
std::string proc_path(pid_t pid, const char* leaf) { return "/proc/" + std::to_string(pid) + "/" + leaf; }

std::string base_name(std::string_view arg) {
  const auto slash = arg.rfind('/');
  return std::string(slash == std::string_view::npos ? arg : arg.substr(slash + 1));
}
}  // namespace

std::optional<pid_t> parse_pid(std::string_view text) {
  // The largest accepted id, 2147483647, has ten digits. Ten digits also fit easily in 64 bits, so
  // 9999999999 is parsed without overflow and then refused by the range test.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The parser stops at the first non-digit, so "12a" is refused because its end was not reached.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (v == 0 || v > 0x7fffffffULL) return std::nullopt;  // pid_t range; 0 is not a process
  return static_cast<pid_t>(v);
}

bool process_is_alive(unsigned pid) {
  if (pid == 0) return false;
  const auto stat = read_file_text("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  // The name stands in parentheses and may itself contain spaces or ")". For "42 (a) b) S 1" the
  // last ")" leads to the state S; the first would lead to "b".
  const auto close = stat->rfind(')');
  if (close == std::string::npos) return false;
  const auto state = stat->find_first_not_of(" \t\n\r", close + 1);
  if (state == std::string::npos) return true;
  const char c = (*stat)[state];
  return c != 'Z' && c != 'X' && c != 'x';
}

std::vector<std::string> process_cmdline(pid_t pid) {
  std::vector<std::string> args;
  const auto f = read_file_text(proc_path(pid, "cmdline"));
  if (!f) return args;
  const std::string& text = *f;
  size_t start = 0;
  while (start < text.size()) {
    size_t nul = text.find('\0', start);
    if (nul == std::string::npos) nul = text.size();
    // Empty arguments are kept: "a\0\0b\0" gives "a", "" and "b", and the closing NUL adds no
    // fourth.
    args.push_back(text.substr(start, nul - start));
    start = nul + 1;
  }
  return args;
}

bool process_is_ours(pid_t pid) {
  struct stat st {};
  if (::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0) return false;
  return st.st_uid == ::getuid();
}

bool cmdline_is_gateway(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string name = base_name(args[i]);
    // The bounds test comes first, as the script may be the last argument.
    if (name == "openclaw.mjs" && i + 1 < args.size() && args[i + 1] == "gateway") return true;
    // A process that renamed itself may pad its title with spaces.
    if (name == "openclaw-gateway" || name.rfind("openclaw-gateway ", 0) == 0) return true;
  }
  return false;
}

bool is_runtime_gateway(pid_t pid, const std::filesystem::path& runtime_dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink(proc_path(pid, "exe"), ec);
  if (ec) return false;
  // A deleted program's link ends in " (deleted)" and names no existing file; the weak form still
  // resolves the part that exists.
  const fs::path exe_c = fs::weakly_canonical(exe, ec);
  if (ec) return false;
  const fs::path rt_c = fs::canonical(runtime_dir, ec);
  if (ec) return false;
  auto e = exe_c.begin();
  // Compared by path component, so /a/runtime2/node is not taken to be inside /a/runtime, as a
  // text prefix would have it.
  for (auto r = rt_c.begin(); r != rt_c.end(); ++r, ++e) {
    if (e == exe_c.end() || *e != *r) return false;
  }
  return e != exe_c.end();  // strictly below the runtime directory
}

bool may_signal(pid_t pid) {
  return pid != ::getpid() && process_is_alive(static_cast<unsigned>(pid)) && process_is_ours(pid);
}

}  // namespace gateway
