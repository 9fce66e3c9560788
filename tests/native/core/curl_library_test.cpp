/*
 * Checks that libcurl is loaded at run time on first use, through a table of function pointers,
 * and not by linking. A flag set during static initialisation records the state before any test,
 * after which curl_library() is expected to load the library once and hand out the same table
 * again. The loader is also run directly with good and bad library names.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "core/curl_library.h"

namespace core {
namespace {

// Taken before main: whatever the program links is loaded by then, and nothing has made a transfer.
const bool curl_loaded_before_main = [] {
  // RTLD_NOLOAD asks whether the library is already in the process without loading it. A handle
  // that is returned still counts as a reference, hence the dlclose.
  void* handle = dlopen(kCurlSoname, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}();

TEST(CurlLibrary, LoadedByTheFirstUseNotByTheProgram) {
  EXPECT_FALSE(curl_loaded_before_main);
  ASSERT_TRUE(curl_library()) << curl_library().error().text;
  const CurlLibrary& lib = *curl_library();
  void* handle = dlopen(kCurlSoname, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr);
  if (handle) dlclose(handle);
  // Same address means the second call reused the first table.
  EXPECT_EQ(&*curl_library(), &lib);
  EXPECT_STREQ(lib.easy_strerror(CURLE_OK), "No error");
}

TEST(CurlLibrary, TransfersWorkThroughTheTable) {
  ASSERT_TRUE(curl_library());
  const CurlLibrary& lib = *curl_library();
  CURL* c = lib.easy_init();
  ASSERT_NE(c, nullptr);
  // Setting an option through the variadic pointer and reading an answer back through getinfo.
  EXPECT_EQ(lib.easy_setopt(c, CURLOPT_URL, "http://127.0.0.1:1/x"), CURLE_OK);
  char* effective = nullptr;
  // No transfer is performed, so nothing has to listen on that port. The returned string belongs
  // to the handle and must be read before easy_cleanup.
  EXPECT_EQ(lib.easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective), CURLE_OK);
  ASSERT_NE(effective, nullptr);
  EXPECT_STREQ(effective, "http://127.0.0.1:1/x");
  curl_slist* list = lib.slist_append(nullptr, "A: b");
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->data, "A: b");
  lib.slist_free_all(list);
  lib.easy_cleanup(c);
}

TEST(CurlLibrary, LoadingNamesOnlyLibrariesWithTheFunctions) {
  struct Case {
    std::string soname;
    bool loads;
    std::string why_contains;
  };
  // Names containing a slash are refused, since dlopen would take them as paths. libc.so.6 does
  // load, but fails on the first function it lacks, and the error names that function.
  const Case cases[] = {
      {kCurlSoname, true, ""},
      {"libtidaro-no-such-library.so.0", false, "libtidaro-no-such-library.so.0"},
      {"/usr/lib/x86_64-linux-gnu/libcurl.so.4", false, "not a library name"},
      {"./libcurl.so.4", false, "not a library name"},
      {"", false, "not a library name"},
      {"libc.so.6", false, "curl_global_init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soname);
    auto loaded = load_curl_library(c.soname);
    // Has to stop the test on a mismatch, because the branches below read the table or the error
    // on the strength of c.loads.
    ASSERT_EQ(loaded.has_value(), c.loads);
    if (c.loads) {
      const auto& lib = *loaded;
      for (const void* f :
           {reinterpret_cast<const void*>(lib.global_init), reinterpret_cast<const void*>(lib.easy_init),
            reinterpret_cast<const void*>(lib.easy_setopt), reinterpret_cast<const void*>(lib.easy_perform),
            reinterpret_cast<const void*>(lib.easy_getinfo), reinterpret_cast<const void*>(lib.easy_cleanup),
            reinterpret_cast<const void*>(lib.easy_strerror), reinterpret_cast<const void*>(lib.slist_append),
            reinterpret_cast<const void*>(lib.slist_free_all)})
        EXPECT_NE(f, nullptr);
    } else {
      EXPECT_NE(loaded.error().text.find(c.why_contains), std::string::npos) << loaded.error().text;
    }
  }
}

}  // namespace
}  // namespace core
