// The platform probe: which package manager the system has decides the package kind.
#include "system_test.h"

namespace {

namespace fs = std::filesystem;

class PlatformTest : public systest::SystemTest {};

// All four combinations are tried: dpkg decides even when rpm is there too, and a system with
// neither falls back to appimage, the one kind that needs no sudo.
TEST_F(PlatformTest, FirstPresentPackageManagerDecides) {
  struct Case {
    bool dpkg, rpm;
    const char* kind;
    bool sudo;
  };
  for (const auto& c : {Case{true, true, "deb", true}, Case{true, false, "deb", true}, Case{false, true, "rpm", true},
                        Case{false, false, "appimage", false}}) {
    // Each round has to begin without either entry: the third case expects rpm, which fails if the
    // dpkg written in the second is still there.
    as_machine("appimage");
    if (c.dpkg) write(probe_dir / "dpkg", "");
    if (c.rpm) write(probe_dir / "rpm", "");
    const auto info = gateway::detect_platform();
    EXPECT_EQ(info.platform, "linux");
    EXPECT_EQ(info.package_type, c.kind);
    EXPECT_EQ(info.need_sudo, c.sudo);
  }
}

TEST_F(PlatformTest, LinksAreFollowedAndAnyKindOfEntryCounts) {
  fs::create_directory(probe_dir / "dpkg");  // a directory counts
  EXPECT_EQ(gateway::detect_platform().package_type, "deb");
  fs::remove(probe_dir / "dpkg");
  fs::create_symlink(root / "nowhere", probe_dir / "dpkg");  // a dangling link does not
  EXPECT_EQ(gateway::detect_platform().package_type, "appimage");
  // Creating the target makes the same link count, so the probe looks again on every call.
  write(root / "nowhere", "");
  EXPECT_EQ(gateway::detect_platform().package_type, "deb");
}

// Running from an AppImage, with APPIMAGE set and its file present, does not change the answer.
TEST_F(PlatformTest, AnAppImageOnADebianSystemIsStillDeb) {
  as_machine("deb");
  set_env("APPIMAGE", (root / "Tidaro.AppImage").string());
  write(root / "Tidaro.AppImage", "\x7f" "ELF");
  EXPECT_EQ(gateway::cmd_get_platform({}), (core::Json{{"platform", "linux"}, {"package_type", "deb"}, {"need_sudo", true}}));
}

}  // namespace
