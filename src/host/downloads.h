#pragma once
// Where files the page saves land: the user's Downloads folder, under the page's suggested name
// reduced to one bare file name, never over an existing file ("name (1).ext", "name (2).ext", ...).
#include <functional>
#include <string>
#include <string_view>

typedef struct _WebKitWebContext WebKitWebContext;

namespace host {

// The last path component of `suggested`, without control characters and surrounding blanks, at
// most 240 bytes (cut on a character boundary, the extension kept); "download" when nothing is left
// or it is "." or "..".
std::string bare_download_name(std::string_view suggested);

// `dir`/`name`, or the first "stem (n).ext" in `dir` that `exists` does not report, n from 1.
std::string unique_download_path(const std::string& dir, const std::string& name,
                                 const std::function<bool(const std::string&)>& exists);

// The Downloads folder: the desktop's configured one, else ~/Downloads.
std::string downloads_dir();

// Gives every download of the context its destination by the rules above.
void connect_downloads(WebKitWebContext* context);

}  // namespace host
