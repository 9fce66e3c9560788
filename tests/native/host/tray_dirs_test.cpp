#include "host/tray_dirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A fresh parent folder for tray folders, removed at the end.
struct Parent {
  Parent() {
    std::string tmpl = (fs::temp_directory_path() / "tray-dirs-test-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~Parent() { fs::remove_all(path); }
  fs::path path;
};

void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

fs::path tray_folder(const fs::path& parent, const std::string& name) {
  const auto dir = parent / name;
  fs::create_directory(dir);
  write(dir / "main-tray.png", "png");
  return dir;
}

TEST(TrayDirs, RemovesTheFoldersOfEndedProcessesAndKeepsLiveOnes) {
  Parent parent;
  const fs::path outside = parent.path / "outside.txt";  // not a tray folder: a link's target
  write(outside, "keep me");

  const auto unlocked_old = tray_folder(parent.path, "host-tray-AAAAAA");  // from before folders were locked
  fs::create_symlink(outside, unlocked_old / "link");
  const auto ended = tray_folder(parent.path, "host-tray-BBBBBB");  // its process ended: lock file, nobody holds it
  write(parent.path / "host-tray-BBBBBB.lock", "");
  const auto live = tray_folder(parent.path, "host-tray-CCCCCC");
  std::optional<host::TrayDirLock> live_lock;
  live_lock.emplace(live.string());
  write(parent.path / "host-tray-DDDDDD.lock", "");  // a lock whose folder is gone
  const auto other = tray_folder(parent.path, "something-else");

  EXPECT_EQ(host::remove_stale_tray_dirs({parent.path.string(), (parent.path / "missing").string()}), 2);
  EXPECT_FALSE(fs::exists(unlocked_old));
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_FALSE(fs::exists(parent.path / "host-tray-BBBBBB.lock"));
  EXPECT_FALSE(fs::exists(parent.path / "host-tray-DDDDDD.lock"));
  EXPECT_TRUE(fs::exists(live / "main-tray.png"));
  EXPECT_TRUE(fs::exists(parent.path / "host-tray-CCCCCC.lock"));
  EXPECT_TRUE(fs::exists(other));
  std::ifstream in(outside);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me") << "a link inside a leftover is removed, never followed";

  // Once its process lets go, the live folder is a leftover too; the lock file goes with the lock.
  live_lock.reset();
  EXPECT_FALSE(fs::exists(parent.path / "host-tray-CCCCCC.lock"));
  EXPECT_EQ(host::remove_stale_tray_dirs({parent.path.string()}), 1);
  EXPECT_FALSE(fs::exists(live));
}

}  // namespace
