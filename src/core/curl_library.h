#pragma once
// libcurl, the HTTP client of the HTTP plug-in and of the local chat calls, loaded when the first
// transfer needs it rather than at start-up: its dependency tree (TLS libraries, LDAP, SSH, ...)
// costs every start tens of milliseconds of relocations and constructors, and most starts make no
// such transfer before the window shows.
//
// <curl/curl.h> still gives the types and constants; the functions are called through the table.
#include <curl/curl.h>

#include <string>

#include "core/result.h"

namespace core {

struct CurlLibrary {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  void (*easy_reset)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
};

// The library's name in the system library paths.
inline constexpr const char* kCurlSoname = "libcurl.so.4";

// libcurl loaded and initialised (curl_global_init) once for the process, and never unloaded.
// When it cannot be loaded the failure is "HTTP 客户端不可用: <why>", the same for every later call.
const Result<CurlLibrary>& curl_library();

// Opens the library `soname` (a bare file name, searched for in the system library paths only; a
// name with a "/" is refused) and resolves the functions of the table, without initialising it.
// The table, or why it cannot be had. For curl_library() and its tests.
Result<CurlLibrary> load_curl_library(const std::string& soname);

}  // namespace core
