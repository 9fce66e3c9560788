/*
 * Installs the browser-control package by copying the shipped directories and files into the data
 * directory, then writing a package.json and linking the dependencies. install_tidaro_chrome
 * drives this in a fixed order: check the source, replace the contents, write package.json, link
 * the modules. The copying, writing and linking helpers report failure through a result, which the
 * installer turns into an exception for the copies and into a log warning for the last two steps.
 * link_chrome_node_modules also works on its own, for whichever copy of the package it is given.
 */
#include "gateway/browser/chrome_package.h"

#include <cerrno>
#include <mutex>

#include "core/command.h"
#include "gateway/log.h"
#include "gateway/supervisor/file_ops.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"
#include "core/text.h"

namespace gateway::browser {
namespace {

constexpr const char* kDirectories[] = {"extension", "src", "docs"};
constexpr const char* kSingleFiles[] = {"LICENSE", "NOTICE.md", "README.md"};

std::string text_of(const fs::path& p) { return core::utf8_lossy(p.native()); }

std::string error_text(const std::error_code& ec) { return core::os_error_text(ec.value()); }

// Looks at the entry itself, not at what a link points to, so a dangling link counts as existing.
// A status that can't be read counts as absent.
bool entry_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

fs::path tidaro_chrome_dir() { return tidaro_data_dir() / "skills" / kPackageName; }

std::optional<fs::path> shipped_chrome_dir() {
  auto runtime = bundled_runtime_dir();
  if (!runtime) return std::nullopt;
  return *runtime / kPackageName;
}

// Each failed step ends in nullopt instead of an error, which leaves the fallback to the caller;
// both callers here use "0.0.0".
std::optional<std::string> tidaro_chrome_version(const fs::path& package_dir) {
  const auto text = read_file_text(package_dir / "extension" / "manifest.json");
  if (!text) return std::nullopt;
  const auto parsed = core::parse_json(*text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const core::Json& manifest = *parsed;
  const auto version = manifest.find("version");
  if (version == manifest.end() || !version->is_string()) return std::nullopt;
  return version->get<std::string>();
}

// Invalid UTF-8 in the version becomes the replacement character, because dump would otherwise
// throw on it.
std::string chrome_package_json(const std::string& version) {
  // The version goes in as a JSON string (quotes and backslashes escaped; a plain version reads
  // exactly as it is).
  const std::string quoted = core::Json(version).dump(-1, ' ', false, core::Json::error_handler_t::replace);
  return "{\n"
         "  \"name\": \"tidaro-chrome\",\n"
         "  \"version\": " +
         quoted +
         ",\n"
         "  \"private\": true,\n"
         "  \"type\": \"module\",\n"
         "  \"description\": \"汐朵浏览器控件 —— 让汐朵的机器人操控你自己的 Chrome\",\n"
         "  \"dependencies\": {\n"
         "    \"@modelcontextprotocol/sdk\": \"*\",\n"
         "    \"ws\": \"*\"\n"
         "  }\n"
         "}\n";
}

// The version source may differ from the target: the installer passes the shipped package, not the
// copy it has just made.
core::Result<void> write_chrome_package_json(const fs::path& target, const fs::path& version_dir) {
  const auto written = write_file((target / "package.json").string(),
                                  chrome_package_json(tidaro_chrome_version(version_dir).value_or("0.0.0")));
  if (!written) return core::fail(core::os_error_text(written.error().os_code), written.error().os_code);
  return {};
}

core::Result<void> link_chrome_node_modules(const fs::path& package_dir) {
  const auto runtime = bundled_runtime_dir();
  if (!runtime) return core::fail(kNoRuntimeDir, ENOENT);
  const fs::path modules = *runtime / "openclaw" / "node_modules";
  std::error_code ec;
  if (!fs::is_directory(modules, ec)) return core::fail("找不到依赖目录：" + text_of(modules), ENOENT);

  const fs::path link = package_dir / "node_modules";
  // symlink_status doesn't follow the link, so a dangling one is still recognised and replaced.
  // Otherwise it would look absent and make the link creation below fail.
  const auto status = fs::symlink_status(link, ec);
  if (fs::is_symlink(status)) {
    // Compares path text, not the directory reached, so a relative link to the same place is
    // replaced as well. An unreadable link gives an empty path, which doesn't match.
    if (fs::read_symlink(link, ec) == modules) return {};
    if (fs::remove(link, ec); ec) return core::fail(error_text(ec), ec.value());
  } else if (fs::exists(status)) {
    return {};  // a real directory or file someone put there stays
  }
  // The parent has to exist before a link can be made in it; a directory that is already there is
  // no error.
  fs::create_directories(package_dir, ec);
  if (ec) return core::fail(error_text(ec), ec.value());
  fs::create_directory_symlink(modules, link, ec);
  if (ec) return core::fail(error_text(ec), ec.value());
  return {};
}

core::Json install_tidaro_chrome() {
  static std::mutex one_at_a_time;  // overlapping installations would interleave removals and copies
  std::lock_guard lock(one_at_a_time);

  const auto source = shipped_chrome_dir();
  if (!source) throw core::CommandError(kNoRuntimeDir);
  std::error_code ec;
  // Checked before the target is touched, so a missing source leaves an earlier installation as it
  // was.
  if (!fs::is_directory(*source, ec))
    throw core::CommandError("安装包里没有汐朵浏览器控件：" + text_of(*source));
  const fs::path target = tidaro_chrome_dir();
  const std::string version = tidaro_chrome_version(*source).value_or("0.0.0");

  ensure_private_dir(tidaro_data_dir());  // the data directory holds secrets: owner only
  fs::create_directories(target, ec);
  if (ec) throw core::CommandError("创建目录失败: " + error_text(ec));

  for (const char* name : kDirectories) {
    // The skip comes before the removal, so a directory that the source lacks keeps its installed
    // counterpart.
    if (!fs::is_directory(*source / name, ec)) continue;
    // Clearing first keeps files that the new package no longer has from lingering among the
    // copied ones.
    if (entry_exists(target / name)) {
      fs::remove_all(target / name, ec);  // a link is removed itself, never followed
      if (ec) throw core::CommandError(std::string("清理旧 ") + name + " 失败: " + error_text(ec));
    }
    // A failure here ends the installation with the directories handled earlier already replaced;
    // the next call starts again from the first.
    if (auto copied = copy_dir_recursive(*source / name, target / name); !copied)
      throw core::CommandError(std::string("复制 ") + name + " 失败: " + copied.error().text);
  }
  for (const char* name : kSingleFiles) {
    if (!fs::is_regular_file(*source / name, ec)) continue;
    // Without overwrite_existing, a second installation would fail on the files left by the first.
    fs::copy_file(*source / name, target / name, fs::copy_options::overwrite_existing, ec);
    if (ec) throw core::CommandError(std::string("复制 ") + name + " 失败: " + error_text(ec));
  }
  if (auto written = write_chrome_package_json(target, *source); !written)
    log()->warn("install_tidaro_chrome: 写 package.json 失败（不致命）: {}", written.error().text);
  if (auto linked = link_chrome_node_modules(target); !linked)
    log()->warn("install_tidaro_chrome: 链 node_modules 失败（不致命）: {}", linked.error().text);

  log()->info("install_tidaro_chrome: {} -> {} (v{})", text_of(*source), text_of(target), version);
  return core::Json{{"ok", true},
                    {"dir", text_of(target)},
                    {"extensionDir", text_of(target / "extension")},
                    {"version", version},
                    {"updated", true}};
}

}  // namespace gateway::browser
