#include "core/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

namespace core {
namespace {

template <typename F>
bool resolve(void* handle, const char* name, F& slot, std::string& why) {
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

std::variant<CurlLibrary, std::string> load_curl_library(const std::string& soname) {
  if (soname.empty() || soname.find('/') != std::string::npos) return soname + ": not a library name";
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    return error ? std::string(error) : soname + ": cannot be loaded";
  }
  CurlLibrary lib;
  std::string why;
  const bool ok = resolve(handle, "curl_global_init", lib.global_init, why) &&
                  resolve(handle, "curl_easy_init", lib.easy_init, why) &&
                  resolve(handle, "curl_easy_setopt", lib.easy_setopt, why) &&
                  resolve(handle, "curl_easy_perform", lib.easy_perform, why) &&
                  resolve(handle, "curl_easy_getinfo", lib.easy_getinfo, why) &&
                  resolve(handle, "curl_easy_cleanup", lib.easy_cleanup, why) &&
                  resolve(handle, "curl_easy_strerror", lib.easy_strerror, why) &&
                  resolve(handle, "curl_slist_append", lib.slist_append, why) &&
                  resolve(handle, "curl_slist_free_all", lib.slist_free_all, why);
  if (!ok) {
    dlclose(handle);
    return why;
  }
  return lib;  // the handle stays open for the life of the process
}

const CurlLibrary& curl_library() {
  static std::once_flag once;
  static std::variant<CurlLibrary, std::string> loaded;
  std::call_once(once, [] {
    loaded = load_curl_library(kCurlSoname);
    if (auto* lib = std::get_if<CurlLibrary>(&loaded)) {
      if (const CURLcode rc = lib->global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK)
        loaded = std::string("curl_global_init: ") + lib->easy_strerror(rc);
    }
  });
  if (auto* why = std::get_if<std::string>(&loaded)) throw std::runtime_error("HTTP 客户端不可用: " + *why);
  return std::get<CurlLibrary>(loaded);
}

}  // namespace core
