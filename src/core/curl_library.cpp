/*
 * Opens libcurl at run time and fills a table of function pointers from it, once for the process.
 * curl_library runs the load and the global initialisation under a once flag and keeps the
 * outcome, good or bad, for later callers.
 */
#include "core/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace core {
namespace {

template <typename F>
bool resolve(void* handle, const char* name, F& slot, std::string& why) {
  // Clears any older error, so that the text read after a failed lookup belongs to this symbol.
  dlerror();
  void* symbol = dlsym(handle, name);
  if (!symbol) {
    const char* error = dlerror();
    why = error ? error : std::string(name) + ": symbol not found";
    return false;
  }
  slot = reinterpret_cast<F>(symbol);
  return true;
}

}  // namespace

Result<CurlLibrary> load_curl_library(const std::string& soname) {
  if (soname.empty() || soname.find('/') != std::string::npos) return fail(soname + ": not a library name");
  // RTLD_NOW makes unresolved symbols fail here and not in the middle of a transfer; RTLD_LOCAL
  // keeps the library's symbols from resolving references in libraries loaded later.
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    return fail(error ? std::string(error) : soname + ": cannot be loaded");
  }
  CurlLibrary lib;
  std::string why;
  const bool ok = resolve(handle, "curl_global_init", lib.global_init, why) &&
                  resolve(handle, "curl_easy_init", lib.easy_init, why) &&
                  resolve(handle, "curl_easy_setopt", lib.easy_setopt, why) &&
                  resolve(handle, "curl_easy_perform", lib.easy_perform, why) &&
                  resolve(handle, "curl_easy_getinfo", lib.easy_getinfo, why) &&
                  resolve(handle, "curl_easy_cleanup", lib.easy_cleanup, why) &&
                  resolve(handle, "curl_easy_reset", lib.easy_reset, why) &&
                  resolve(handle, "curl_easy_strerror", lib.easy_strerror, why) &&
                  resolve(handle, "curl_slist_append", lib.slist_append, why) &&
                  resolve(handle, "curl_slist_free_all", lib.slist_free_all, why);
  // The chain stops at the first failed lookup, so why describes that symbol.
  if (!ok) {
    dlclose(handle);
    return fail(why);
  }
  return lib;  // the handle stays open for the life of the process
}

const Result<CurlLibrary>& curl_library() {
  static std::once_flag once;
  static Result<CurlLibrary> loaded;
  std::call_once(once, [] {
    loaded = load_curl_library(kCurlSoname);
    if (loaded) {
      // The failure text is built with the table's own easy_strerror before the assignment
      // replaces the table.
      if (const CURLcode rc = loaded->global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK)
        loaded = fail(std::string("curl_global_init: ") + loaded->easy_strerror(rc));
    }
    if (!loaded) loaded.error().text = "HTTP 客户端不可用: " + loaded.error().text;
  });
  return loaded;
}

}  // namespace core
