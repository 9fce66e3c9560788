/*
 * Lists processes from a /proc-like tree and filters them by exact name or by a regular expression
 * over the command line. Both searches start from list_pids and then read one small file per
 * process, so a process that ends in between drops out silently. Results keep the ascending order
 * of that list.
 */
#include "gateway/supervisor/proc_scan.h"

#include <regex.h>

#include <algorithm>
#include <optional>

#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/proc_info.h"

namespace gateway {
namespace {

std::optional<std::string> proc_file(const std::filesystem::path& proc_root, pid_t pid, const char* leaf) {
  auto f = read_file_text(proc_root / std::to_string(pid) / leaf);
  if (!f) return std::nullopt;
  return std::move(*f);
}

// The name without the line end the kernel adds.
std::optional<std::string> process_name(const std::filesystem::path& proc_root, pid_t pid) {
  auto name = proc_file(proc_root, pid, "comm");
  if (name && !name->empty() && name->back() == '\n') name->pop_back();
  return name;
}

// The arguments joined by single spaces (the terminating NUL dropped), or the name when empty.
std::optional<std::string> matched_text(const std::filesystem::path& proc_root, pid_t pid) {
  auto cmdline = proc_file(proc_root, pid, "cmdline");
  if (!cmdline) return std::nullopt;
  while (!cmdline->empty() && cmdline->back() == '\0') cmdline->pop_back();
  if (cmdline->empty()) return process_name(proc_root, pid);
  // "node\0x.mjs\0gateway" becomes "node x.mjs gateway", so a pattern with a space can span two
  // arguments.
  std::replace(cmdline->begin(), cmdline->end(), '\0', ' ');
  return cmdline;
}

// Owns a compiled pattern. Copying is forbidden because two objects would free the same memory,
// and a pattern that failed to compile is not freed.
class Regex {
 public:
  explicit Regex(const std::string& pattern) {
    ok_ = ::regcomp(&re_, pattern.c_str(), REG_EXTENDED | REG_NOSUB) == 0;
  }
  ~Regex() {
    if (ok_) ::regfree(&re_);
  }
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  bool ok() const { return ok_; }
  // Matches anywhere in the text unless the pattern is anchored. The C string ends at its first
  // NUL, so without the replacement in matched_text just the program name would be searched.
  bool matches(const std::string& text) const { return ::regexec(&re_, text.c_str(), 0, nullptr, 0) == 0; }

 private:
  regex_t re_{};
  bool ok_ = false;
};

}  // namespace

std::vector<pid_t> list_pids(const std::filesystem::path& proc_root) {
  std::vector<pid_t> pids;
  std::error_code ec;
  // The error-code forms do not throw; an error ends the loop and the pids found so far are
  // returned. Names such as "self" are dropped by parse_pid.
  for (std::filesystem::directory_iterator it(proc_root, ec), end; !ec && it != end; it.increment(ec))
    if (auto pid = parse_pid(it->path().filename().string())) pids.push_back(*pid);
  std::sort(pids.begin(), pids.end());
  return pids;
}

// Linux keeps at most 15 bytes of a user process's name, so a longer one such as
// "openclaw-gateway", with 16, finds nothing in the real /proc. An unreadable name equals no text.
std::vector<pid_t> pids_named(std::string_view name, const std::filesystem::path& proc_root) {
  std::vector<pid_t> found;
  for (pid_t pid : list_pids(proc_root))
    if (process_name(proc_root, pid) == name) found.push_back(pid);
  return found;
}

std::vector<pid_t> pids_matching(const std::string& pattern, const std::filesystem::path& proc_root) {
  std::vector<pid_t> found;
  const Regex re(pattern);
  if (!re.ok()) return found;
  for (pid_t pid : list_pids(proc_root))
    if (auto text = matched_text(proc_root, pid); text && re.matches(*text)) found.push_back(pid);
  return found;
}

}  // namespace gateway
