/*
 * Decides where the web view's downloads are stored. Every started download gets its own
 * destination handler, which strips the suggested name to a bare file name, finds a free path in
 * the downloads directory and hands it to WebKit.
 */
#include "host/downloads.h"

#include <glib.h>
#include <webkit2/webkit2.h>

#include "core/text.h"
#include "host/log.h"

namespace host {
namespace {

// Room is left for a " (n)" counter within the 255 bytes a file name may have.
constexpr std::size_t kMaxNameBytes = 240;

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

std::string with_counter(const std::string& name, int n) {
  const auto dot = name.rfind('.');
  const bool has_ext = dot != std::string::npos && dot > 0;
  const std::string stem = has_ext ? name.substr(0, dot) : name;
  const std::string ext = has_ext ? name.substr(dot) : "";
  return stem + " (" + std::to_string(n) + ")" + ext;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string dir = downloads_dir();
  g_mkdir_with_parents(dir.c_str(), 0700);
  const std::string path = unique_download_path(dir, bare_download_name(suggested ? suggested : ""),
                                                [](const std::string& p) { return g_file_test(p.c_str(), G_FILE_TEST_EXISTS); });
  // Covers a file that appears between the existence check and the write.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path.c_str());
  log()->info("download saved as {}", path);
  // TRUE tells WebKit that the destination is settled here.
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

std::string bare_download_name(std::string_view suggested) {
  // Both separators count, so "C:\docs\a.txt" gives "a.txt"; a name ending in one gives
  // "download".
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (char c : suggested) {
    const auto u = static_cast<unsigned char>(c);
    // Drops control characters but keeps bytes from 0x80 up, which carry UTF-8 text.
    if (u < 0x20 || u == 0x7F) continue;
    name.push_back(c);
  }
  std::size_t begin = 0;
  std::size_t end = name.size();
  while (begin < end && is_blank(static_cast<unsigned char>(name[begin]))) ++begin;
  while (end > begin && is_blank(static_cast<unsigned char>(name[end - 1]))) --end;
  name = name.substr(begin, end - begin);
  // Tested after trimming, so that " .. " is caught too.
  if (name.empty() || name == "." || name == "..") return "download";
  if (name.size() > kMaxNameBytes) {
    const auto dot = name.rfind('.');
    // An extension of up to 16 bytes, dot included, survives the cut: with ".pdf" the rest gets
    // 240 - 4 = 236 bytes.
    const std::string ext = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
    name = std::string(core::utf8_prefix(name, kMaxNameBytes - ext.size())) + ext;
  }
  return name;
}

std::string unique_download_path(const std::string& dir, const std::string& name,
                                 const std::function<bool(const std::string&)>& exists) {
  const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::string path = base + name;
  // Counters run from 1 to 9999; the last candidate is returned without a further test.
  for (int n = 1; exists(path) && n < 10000; ++n) path = base + with_counter(name, n);
  return path;
}

std::string downloads_dir() {
  // GLib owns this string and may return null when no such directory is configured; the return
  // copies it.
  if (const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); configured && *configured)
    return configured;
  gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  std::string dir = fallback;
  g_free(fallback);
  return dir;
}

void connect_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace host
