/*
 * Checks file writing through cmd_write_file and folder copying through copy_dir_recursive on a
 * real directory tree. cmd_write_file expands a leading "~/", creates missing parents, writes a
 * temporary sibling and renames it over the target, then returns the resulting path as JSON. Its
 * failures arrive as CommandError, while copy_dir_recursive returns a result that carries the
 * system's error code.
 */
#include <sys/stat.h>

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
  // The sibling's name is the file name with a dot in front and .tmp behind. Opening a directory
  // for writing fails before the rename, so the old content is not touched.
  EXPECT_THROW(gateway::cmd_write_file((dir / "log.txt").string(), "two"), core::CommandError);
  EXPECT_EQ(read(dir / "log.txt"), "one");
}

TEST_F(FileOpsTest, TildeStaysLiteralWithoutHomeOrWithoutSlash) {
  // The unexpanded path is relative, so the working directory decides where the folder named ~
  // appears.
  fs::current_path(root);
  set_env("HOME", std::nullopt);
  EXPECT_EQ(gateway::cmd_write_file("~/x.txt", "1"), Json("~/x.txt"));
  EXPECT_TRUE(fs::exists(root / "~" / "x.txt"));
  // HOME is back, so here the missing slash alone keeps the tilde literal.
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
  // plain is a regular file, so no folder can be made below it and creating the parents fails.
  // root is an existing directory, so its parent is there and the write itself fails.
  const Case cases[] = {
      {root / "plain" / "sub" / "f.txt", "创建目录失败: "},
      {root, "写入失败: "},
  };
  for (const auto& c : cases) {
    try {
      gateway::cmd_write_file(c.path.string(), "x");
      ADD_FAILURE() << "accepted " << c.path;
    } catch (const core::CommandError& e) {
      // rfind with position 0 matches only at the start of the text.
      EXPECT_EQ(std::string(e.what()).rfind(c.prefix, 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("(os error "), std::string::npos) << e.what();
    }
  }
}

// A file is replaced through a temporary file and a rename: a symbolic link at the path is
// replaced, not followed; new folders are 0700, new files 0600, a replaced file keeps its mode; a
// NUL in the path is refused instead of cutting the path short.
TEST_F(FileOpsTest, WritesReplaceTheFileWithPrivateModesAndNeverFollowLinks) {
  auto mode = [](const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777u; };
  ::umask(022);
  // A umask of 022 would let the usual default modes through as 0755 and 0644, so the stricter
  // modes below must have been asked for.
  EXPECT_EQ(gateway::cmd_write_file("~/new/sub/a.txt", "hello"), Json((home / "new/sub/a.txt").string()));
  EXPECT_EQ(mode(home / "new"), 0700u);
  EXPECT_EQ(mode(home / "new/sub"), 0700u);
  EXPECT_EQ(mode(home / "new/sub/a.txt"), 0600u);

  write(home / "shared.txt", "old");
  fs::permissions(home / "shared.txt", fs::perms(0644));
  gateway::cmd_write_file("~/shared.txt", "new");
  EXPECT_EQ(read(home / "shared.txt"), "new");
  EXPECT_EQ(mode(home / "shared.txt"), 0644u);

  write(root / "outside.txt", "keep");
  fs::create_symlink(root / "outside.txt", home / "link.txt");
  gateway::cmd_write_file("~/link.txt", "written");
  EXPECT_EQ(read(root / "outside.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(home / "link.txt"));
  EXPECT_EQ(read(home / "link.txt"), "written");

  // The explicit length keeps the part after the NUL: 9 characters, the NUL and 3 more make 13.
  // Without it the string would end at ~/cut.txt, an ordinary path.
  const std::string with_nul("~/cut.txt\0.sh", 13);
  EXPECT_THROW(gateway::cmd_write_file(with_nul, "x"), core::CommandError);
  EXPECT_FALSE(fs::exists(home / "cut.txt"));

  for (const auto& entry : fs::recursive_directory_iterator(home))
    EXPECT_NE(entry.path().extension(), ".tmp") << "temporary file left: " << entry.path();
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
  // symlink_status looks at the entry itself, so a copied link would be found even if its target
  // were missing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "dst/link.txt")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "dst/linkdir")));
  const auto absent = gateway::copy_dir_recursive(root / "absent", root / "dst2");
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().os_code, ENOENT);
}

}  // namespace
