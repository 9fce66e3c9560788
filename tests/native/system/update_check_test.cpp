// The update check against the local cloud service: the manifest's version against ours, the
// package for this machine's kind, the record's shape, and the failures' texts.
#include "local_cloud.h"
#include "system_test.h"

#include "gateway/system/update_check.h"

namespace {

using systest::LocalCloud;

class UpdateCheckTest : public systest::SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    set_env("TIDARO_API", cloud().url());
    // The cloud service is one shared instance, so failures planned by an earlier test are cleared
    // before this one plans its own.
    cloud().control("DELETE", "fail");
    // The last offer also outlives a test. Without this, a test expecting no offer could find the
    // one left by its predecessor.
    gateway::forget_offered_package();
  }
  static const LocalCloud& cloud() { return LocalCloud::get(); }
  // The version under test travels as the argument "v", the way a command receives it, and the
  // lambda hands back the task for run_async to await.
  static core::Outcome check(const std::string& version = "1.4.2") {
    return systest::run_async([](core::Invocation c) { return gateway::cmd_check_update(c.args.str("v")); },
                              core::Invocation{"check_update", core::Args(core::Json{{"v", version}})});
  }
};

TEST_F(UpdateCheckTest, ANewerVersionOffersThisMachinesPackage) {
  as_machine("rpm");
  // Compared as text, 1.4.10 would sort below 1.4.2, so has_update being true needs the numbers
  // compared. The key released_at is unknown to the check and must not reach the record.
  cloud().set_manifest({{"version", "1.4.10"},
                        {"changelog", {"更快的启动", "修复若干问题"}},
                        {"deb_url", "/releases/a.deb"},
                        {"rpm_url", "/releases/a.rpm"},
                        {"appimage_url", nullptr},
                        {"released_at", "2026-01-01"}});
  const auto r = check();
  ASSERT_TRUE(r) << r.error().text;
  // The record is compared whole: an extra or absent key fails. Addresses the manifest leaves out
  // appear as null, and download_url repeats rpm_url because the machine is "rpm".
  const core::Json expected = {
      {"has_update", true},        {"current_version", "1.4.2"},  {"latest_version", "1.4.10"},
      {"changelog", {"更快的启动", "修复若干问题"}},                {"download_url", "/releases/a.rpm"},
      {"platform", "linux"},       {"package_type", "rpm"},       {"need_sudo", true},
      {"deb_url", "/releases/a.deb"}, {"rpm_url", "/releases/a.rpm"}, {"appimage_url", nullptr},
      {"macos_dmg_url", nullptr},  {"windows_exe_url", nullptr}, {"windows_msi_url", nullptr},
      {"windows_setup_url", nullptr}, {"windows_update_url", nullptr}};
  EXPECT_EQ(*r, expected);
  EXPECT_TRUE(logged(spdlog::level::info,
                     "check_update: current=1.4.2, latest=1.4.10, has_update=true, platform=linux, pkg_type=rpm"));
  const auto offered = gateway::last_offered_package();
  ASSERT_TRUE(offered);
  // The record keeps the manifest's relative address, while the stored offer holds it joined to
  // the base, which is the form an installation fetches.
  EXPECT_EQ(offered->url, cloud().url() + "/releases/a.rpm");
  EXPECT_EQ(offered->package_type, "rpm");
}

TEST_F(UpdateCheckTest, NoUpdateIsStillARecordAndAnEmptyAddressIsPresent) {
  as_machine("deb");
  // Equal versions give has_update false. The empty deb_url counts as an address, so the check
  // succeeds, and the absent changelog becomes an empty list.
  cloud().set_manifest({{"version", "1.4.2"}, {"deb_url", ""}});
  const auto r = check();
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->at("has_update"), false);
  EXPECT_EQ(r->at("download_url"), "");
  EXPECT_EQ(r->at("changelog"), core::Json::array());
}

TEST_F(UpdateCheckTest, NoPackageForThisKindFailsWhateverTheVersion) {
  as_machine("deb");
  // Version 9.0.0 is newer than 1.4.2, yet the only address is for another kind, so the check
  // fails and leaves no offer behind.
  cloud().set_manifest({{"version", "9.0.0"}, {"appimage_url", "/releases/a.AppImage"}});
  const auto r = check();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "该平台 (linux) 暂无安装包，请联系管理员");
  EXPECT_FALSE(gateway::last_offered_package());
}

TEST_F(UpdateCheckTest, FailuresCarryTheirPrefixes) {
  as_machine("appimage");
  // A good manifest is in place throughout, so each failure below comes from the planned answer or
  // the changed base address.
  cloud().set_manifest({{"version", "2.0.0"}, {"appimage_url", "/a"}});

  cloud().control("POST", "fail", {{"path", "/api/tidaro/version"}, {"status", 404}});
  auto r = check();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "服务器返回 404 Not Found");

  // Status 200 passes the status test, so the HTML page fails later, in parsing. Only the prefix
  // is compared, because the rest is the parser's own text.
  cloud().control("POST", "fail", {{"path", "/api/tidaro/version"}, {"status", 200}, {"raw", "<!DOCTYPE html><p>维护中</p>"}});
  r = check();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text.rfind("解析失败: ", 0), 0u) << r.error().text;

  // A null changelog is a parse failure, although a manifest without the key is accepted.
  cloud().control("POST", "fail",
                  {{"path", "/api/tidaro/version"}, {"status", 200}, {"raw", R"({"version":"2.0.0","changelog":null})"}});
  r = check();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text.rfind("解析失败: ", 0), 0u) << r.error().text;

  set_env("TIDARO_API", "");  // the address is then "/api/tidaro/version"
  r = check();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text.rfind("网络错误: ", 0), 0u) << r.error().text;

  set_env("TIDARO_API", "http://127.0.0.1:1");  // nothing listens there
  r = check();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text.rfind("网络错误: ", 0), 0u) << r.error().text;
}

}  // namespace
