/*
 * Looks for the openclaw program in a fixed order of places and answers the first path that
 * exists. The order runs from the runtime directory through PATH, shells, fixed locations and
 * version managers to login shells, so moving a step changes which installation wins when there
 * are several. The helpers answer an empty optional for a miss as well as for a failure, which
 * lets the search simply go on.
 */
#include "gateway/supervisor/find_openclaw.h"

#include <string>
#include <vector>

#include "core/text.h"
#include "gateway/log.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/paths.h"
#include "gateway/supervisor/system_paths.h"

namespace gateway {
namespace {

using Found = std::optional<fs::path>;

// The error-code overload keeps an unreadable folder from throwing; it counts as absent. So does a
// dangling link, because exists follows links.
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// `<shell> [-l] -c "which openclaw 2>/dev/null || echo ''"`: its trimmed output when it names
// an existing file.
Found ask_shell(const std::string& shell, bool login) {
  std::vector<std::string> argv{shell};
  if (login) argv.push_back("-l");
  argv.insert(argv.end(), {"-c", "which openclaw 2>/dev/null || echo ''"});
  const auto r = run_command(argv, {.timeout = limits::lookup});
  if (!r) return std::nullopt;
  // The exit status is not consulted, only the output. A miss prints a blank line that trims to
  // nothing, and extra lines printed by a profile make a text that names no existing file.
  const std::string out(core::trim(core::utf8_lossy(r->out)));
  if (out.empty() || !present(out)) return std::nullopt;
  return fs::path(out);
}

Found ask_which() {
  const auto r = run_command({"which", "openclaw"}, {.timeout = limits::lookup});
  if (!r || !core::is_valid_utf8(r->out)) return std::nullopt;
  // Keeps the first line only; without a newline, find gives npos and substr takes the whole text.
  std::string line = r->out.substr(0, r->out.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line = std::string(core::trim(line));
  if (line.empty() || !present(line)) return std::nullopt;
  return fs::path(line);
}

// `<dir>/<entry>/<below>` for the first entry, in listing order, where it exists.
Found first_in_listing(const fs::path& dir, const fs::path& below) {
  std::error_code ec;
  if (!present(dir)) return std::nullopt;
  fs::directory_iterator it(dir, ec), end;
  // Listing order is unspecified, so with several Node versions installed the match need not be
  // the newest.
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path candidate = it->path() / below;
    if (present(candidate)) return candidate;
  }
  return std::nullopt;
}

// The text is a run-time format string and needs a single {} for the path.
Found hit(const fs::path& p, std::string_view text) {
  log()->info(fmt::runtime(text), p.string());
  return p;
}

}  // namespace

std::optional<fs::path> find_openclaw_binary() {
  // 1–2: the runtime directory.
  if (auto rt = bundled_runtime_dir()) {
    const fs::path shim = *rt / "bin" / "openclaw";
    if (present(shim)) return hit(shim, "Found bundled openclaw: {}");
    // Finding this pair is only logged; the search continues, since the answer is the path of one
    // program.
    if (auto node = bundled_node_binary()) {
      const fs::path script = *rt / "openclaw" / "openclaw.mjs";
      if (present(*node) && present(script))
        log()->info("Found bundled Node.js + OpenClaw (no shim): {} {}", node->string(), script.string());
    }
  }
  // 3: PATH, entry by entry (an empty entry is the working directory).
  if (auto path = core::env_text("PATH")) {
    size_t start = 0;
    for (;;) {
      const size_t colon = path->find(':', start);
      // For "/a::/b" the entries are "/a", "" and "/b". At the last one colon is npos, and the
      // oversized length makes substr take the rest.
      const std::string entry = path->substr(start, colon - start);
      const fs::path candidate = entry.empty() ? fs::path("openclaw") : fs::path(entry) / "openclaw";
      if (present(candidate)) return hit(candidate, "Found openclaw in PATH: {}");
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  // 4: non-login shells.
  for (const char* shell : {"sh", "bash", "zsh"}) {
    // Each shell is a child process that may use the full lookup limit, so these steps cost far
    // more than the file checks before them.
    if (auto p = ask_shell(shell, false)) {
      log()->info("Found openclaw via shell ({}): {}", shell, p->string());
      return p;
    }
  }
  // 5: well-known install locations.
  for (const auto& p : system_paths().fixed_openclaw_paths)
    if (present(p)) return hit(p, "Found openclaw at: {}");
  // 6: which.
  if (auto p = ask_which()) {
    log()->info("Found openclaw via {}: {}", "which", p->string());
    return p;
  }
  // 7–12: version managers and npm prefixes below HOME.
  if (auto home = core::env_text("HOME")) {
    const fs::path h(*home);
    if (auto p = first_in_listing(h / ".nvm/versions/node", "bin/openclaw"))
      return hit(*p, "Found openclaw via nvm: {}");
    if (fs::path p = h / ".local/share/fnm/aliases/default/bin/openclaw"; present(p))
      return hit(p, "Found openclaw via fnm default: {}");
    if (auto p = first_in_listing(h / ".local/share/fnm/node-versions", "installation/bin/openclaw"))
      return hit(*p, "Found openclaw via fnm: {}");
    if (fs::path p = h / ".volta/bin/openclaw"; present(p)) return hit(p, "Found openclaw via Volta: {}");
    if (fs::path p = h / ".asdf/shims/openclaw"; present(p)) return hit(p, "Found openclaw via asdf: {}");
    if (fs::path p = h / ".npm-global/bin/openclaw"; present(p))
      return hit(p, "Found openclaw via npm global: {}");
  }
  // 13: login shells.
  for (const char* shell : {"bash", "zsh"}) {
    // Login shells also read the user's profile, which can add folders missing from the inherited
    // PATH. At 10 seconds each, the two can hold the caller for about 20.
    if (auto p = ask_shell(shell, true)) {
      log()->info("Found openclaw via login shell ({}): {}", shell, p->string());
      return p;
    }
  }
  log()->warn(
      "openclaw binary not found (searched PATH, homebrew, which, nvm, fnm, volta, asdf, "
      "npm-global, login shell)");
  return std::nullopt;
}

}  // namespace gateway
