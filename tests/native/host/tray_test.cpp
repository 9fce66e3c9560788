#include <gtest/gtest.h>
#include <glib.h>
#include <stdlib.h>

#include <filesystem>

#include "host/app.h"
#include "host/tray.h"

namespace host {
namespace {

class NoApp final : public AppHandle {
 public:
  const AppContext& context() const override { return context_; }
  Window* window(std::string_view) override { return nullptr; }
  void emit(const std::string&, const core::Json&) override {}
  void exit(int) override {}
  void restart() override {}

 private:
  AppContext context_;
};

// Building the tray creates a private directory before anything can fail; a failure later on
// must not leave it (or the icon in it) behind.
TEST(Tray, FailedBuildLeavesNoFilesBehind) {
  const std::filesystem::path runtime =
      std::filesystem::temp_directory_path() / ("tray-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(runtime);
  std::filesystem::create_directories(runtime);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  if (runtime != g_get_user_runtime_dir()) GTEST_SKIP() << "GLib read the runtime directory earlier";

  NoApp app;
  TrayOptions options;
  options.id = "check";
  options.icon = Icon{32, 32, std::vector<std::uint8_t>(16, 0xff)};  // pixels missing
  bool unavailable = false;
  try {
    build_tray(app, options);
    ADD_FAILURE() << "built a tray from a damaged icon";
  } catch (const TrayUnavailable&) {
    unavailable = true;
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "tray icon has the wrong size");
  }
  EXPECT_TRUE(std::filesystem::is_empty(runtime));
  std::filesystem::remove_all(runtime);
  if (unavailable) GTEST_SKIP() << "no indicator library on this machine";
}

}  // namespace
}  // namespace host
