#include "core/command.h"
#include "gateway/supervisor/commands.h"
#include "gateway/supervisor/file_ops.h"
#include "test_env.h"

namespace {

using core::Json;
using FileOpsTest = testenv::SupervisorTest;

TEST_F(FileOpsTest, TildeExpandsToHomeAndParentsAreCreated) {
  EXPECT_EQ(gateway::cmd_write_file("~/notes/a.txt", "hello"), Json((home / "notes/a.txt").string()));
  EXPECT_EQ(read(home / "notes/a.txt"), "hello");

  gateway::cmd_write_file("~/notes/a.txt", "again");  // replaced
  EXPECT_EQ(read(home / "notes/a.txt"), "again");
}

TEST_F(FileOpsTest, WritesThroughATemporarySiblingAndKeepsTheOldFileOnFailure) {
  const fs::path dir = root / "out";
  EXPECT_EQ(gateway::cmd_write_file((dir / "log.txt").string(), "one"), Json((dir / "log.txt").string()));
  EXPECT_EQ(fs::status(dir / "log.txt").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left

  // The temporary cannot be written (a directory stands in its place): the old file stays whole.
  fs::create_directory(dir / ".log.txt.tmp");
  EXPECT_THROW(gateway::cmd_write_file((dir / "log.txt").string(), "two"), core::CommandError);
  EXPECT_EQ(read(dir / "log.txt"), "one");
}

TEST_F(FileOpsTest, TildeStaysLiteralWithoutHomeOrWithoutSlash) {
  fs::current_path(root);
  set_env("HOME", std::nullopt);
  EXPECT_EQ(gateway::cmd_write_file("~/x.txt", "1"), Json("~/x.txt"));
  EXPECT_TRUE(fs::exists(root / "~" / "x.txt"));
  set_env("HOME", home.string());
  EXPECT_EQ(gateway::cmd_write_file("~x.txt", "2"), Json("~x.txt"));
  EXPECT_TRUE(fs::exists(root / "~x.txt"));
}

TEST_F(FileOpsTest, FailuresCarryTheirPrefixes) {
  write(root / "plain", "x");
  struct Case {
    fs::path path;
    std::string prefix;
  };
  const Case cases[] = {
      {root / "plain" / "sub" / "f.txt", "创建目录失败: "},
      {root, "写入失败: "},
  };
  for (const auto& c : cases) {
    try {
      gateway::cmd_write_file(c.path.string(), "x");
      ADD_FAILURE() << "accepted " << c.path;
    } catch (const core::CommandError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.prefix, 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("(os error "), std::string::npos) << e.what();
    }
  }
}

TEST_F(FileOpsTest, CopyDirRecursiveSkipsLinks) {
  const fs::path src = root / "src";
  write(src / "a.txt", "a");
  write(src / "sub/b.txt", "b");
  fs::create_symlink(src / "a.txt", src / "link.txt");
  fs::create_directory_symlink(src / "sub", src / "linkdir");
  ASSERT_TRUE(gateway::copy_dir_recursive(src, root / "dst"));
  EXPECT_EQ(read(root / "dst/a.txt"), "a");
  EXPECT_EQ(read(root / "dst/sub/b.txt"), "b");
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "dst/link.txt")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "dst/linkdir")));
  const auto absent = gateway::copy_dir_recursive(root / "absent", root / "dst2");
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().os_code, ENOENT);
}

}  // namespace
