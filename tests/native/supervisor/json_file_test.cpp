/*
 * Checks how gateway::atomic_write_json puts a document on disk: the text it produces, the mode
 * the file ends up with and what remains after a failure. The tests write below the fixture's
 * root, then read back the target, look for a leftover temporary sibling and compare log records.
 * Failures are recognised by the last log record, since the calls here hand back nothing that is
 * examined.
 */
#include <sys/stat.h>

#include "gateway/supervisor/json_file.h"
#include "test_env.h"

namespace {

using core::Json;
using JsonFileTest = testenv::SupervisorTest;

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  // The mask drops the file type bits but keeps setuid, setgid and sticky, so an unexpected
  // special bit fails the comparison too.
  return st.st_mode & 07777;
}

Json golden_document() {
  // Keys are out of order and partly non-ASCII, and empty containers sit beside filled ones, so
  // sorting, escaping and indentation all show in the comparison.
  Json doc =
      Json::parse(R"({"öl": null, "é": "汐朵", "a": {"empty": {}, "b": [1, "二", {}, []]}, "Zeta": true})");
  return doc;
}

TEST_F(JsonFileTest, WritesTheGoldenFormat) {
  const fs::path target = root / "pretty.json";
  gateway::atomic_write_json(target, golden_document());
  EXPECT_EQ(read(target), read(fs::path(SUPERVISOR_GOLDEN_DIR) / "pretty.json"));
  EXPECT_FALSE(fs::exists(root / ".pretty.json.tmp"));
  EXPECT_TRUE(logged(spdlog::level::debug, "atomic_write_json: 写入 " + target.string()));
}

TEST_F(JsonFileTest, TemporaryFileIsTheHiddenSibling) {
  EXPECT_EQ(gateway::temp_sibling("/x/openclaw.json"), fs::path("/x/.openclaw.json.tmp"));
}

TEST_F(JsonFileTest, NewFileIsOwnerOnlyAndAReplacedFileKeepsItsMode) {
  const fs::path fresh = root / "fresh.json";
  gateway::atomic_write_json(fresh, Json{{"k", 1}});
  EXPECT_EQ(mode_of(fresh), 0600u);

  const fs::path shared = root / "shared.json";
  write(shared, "{}");
  // Set explicitly because the mode at creation depends on the umask; 0640 also differs from the
  // 0600 of a new file.
  chmod(shared.c_str(), 0640);
  gateway::atomic_write_json(shared, Json{{"k", 2}});
  EXPECT_EQ(mode_of(shared), 0640u);
  EXPECT_EQ(read(shared), "{\n  \"k\": 2\n}");
}

TEST_F(JsonFileTest, MissingDirectoryOnlyLogsTheTemporaryFileError) {
  const fs::path target = root / "absent" / "openclaw.json";
  gateway::atomic_write_json(target, Json::object());
  EXPECT_FALSE(fs::exists(root / "absent"));
  ASSERT_FALSE(logs().empty());
  EXPECT_EQ(logs().back().level, spdlog::level::err);
  // rfind with position 0 matches only at the start, which leaves the system's error text after
  // the colon unchecked.
  EXPECT_EQ(logs().back().text.rfind(
                "atomic_write_json: 写 .tmp 失败 " + (root / "absent/.openclaw.json.tmp").string() + ": ", 0),
            0u);
}

TEST_F(JsonFileTest, FailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
  const fs::path target = root / "dir-target";
  fs::create_directories(target / "inside");  // a non-empty directory cannot be renamed over
  gateway::atomic_write_json(target, Json::object());
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_FALSE(fs::exists(root / ".dir-target.tmp"));
  EXPECT_EQ(logs().back().text.rfind("atomic_write_json: rename 失败 ", 0), 0u);
}

TEST_F(JsonFileTest, PathWithoutFileNameIsRefused) {
  gateway::atomic_write_json(root / "..", Json::object());
  EXPECT_EQ(logs().back().text, "atomic_write_json: 无效的 path \"" + (root / "..").string() + "\"");
}

TEST_F(JsonFileTest, InvalidUtf8InsideStringsIsReplaced) {
  const fs::path target = root / "bad.json";
  gateway::atomic_write_json(target, Json{{"k", std::string("a\xff")}});
  // The byte FF never occurs in UTF-8; it becomes U+FFFD, the three bytes EF BF BD, and the "a"
  // before it survives.
  EXPECT_EQ(read(target), "{\n  \"k\": \"a\xEF\xBF\xBD\"\n}");
}

}  // namespace
