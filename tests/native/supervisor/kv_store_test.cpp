/*
 * Covers the key-value configuration store, in which a key becomes the name of a JSON file in
 * data_dir. Values go in through cmd_write_tidaro_config and come back through
 * cmd_read_tidaro_config, and the tests look at the files in between. The two sides fail
 * differently: a read answers an empty object and at most logs, while a write throws
 * core::CommandError with a text meant for display. Key validation comes before both, so a refused
 * key leaves no trace on disk.
 */
#include <sys/stat.h>

#include <set>

#include "core/command.h"
#include "core/text.h"
#include "gateway/supervisor/commands.h"
#include "gateway/supervisor/kv_store.h"
#include "test_env.h"

namespace {

using core::Json;
using KvStoreTest = testenv::SupervisorTest;

TEST_F(KvStoreTest, KeysAreOneSafeFileName) {
  struct Case {
    std::string key;
    bool valid;
  };
  // Letters, digits, underscore and hyphen pass, and so does the empty key; dots, slashes, spaces
  // and non-ASCII letters do not. The key with a NUL needs its explicit length of 3, because
  // building it from the bare literal would stop at "a" and turn it into a valid key.
  const Case cases[] = {
      {"gateway", true}, {"bot_ids", true}, {"A-z_09", true},  {"", true},
      {".", false},      {"..", false},     {"/", false},      {"a/b", false},
      {"../x", false},   {"a.b", false},    {"\u00E9", false}, {std::string("a\0b", 3), false},
      {"a b", false},    {"-", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gateway::is_valid_config_key(c.key), c.valid) << c.key;
    // Valid keys stop here without being read or written; a write would create data_dir and spoil
    // the check after the loop.
    if (c.valid) continue;
    EXPECT_EQ(gateway::read_tidaro_config(c.key), Json::object()) << c.key;
    const std::string shown = core::utf8_lossy(c.key);  // a NUL is never logged as such
    EXPECT_TRUE(logged(spdlog::level::warn, "read_tidaro_config: invalid key '" + shown + "'")) << c.key;
    try {
      gateway::cmd_write_tidaro_config(c.key, Json{{"x", 1}});
      // Reached only when the write did not throw. It records the failure without leaving the
      // test, so the remaining keys are still tried.
      ADD_FAILURE() << "accepted " << c.key;
    } catch (const core::CommandError& e) {
      EXPECT_EQ(std::string(e.what()), "无效的配置键: " + shown);
    }
  }
  // Refused before anything was created anywhere.
  EXPECT_FALSE(fs::exists(data_dir));
  // Collected in a set because directory iteration has no defined order. A key such as "../x" that
  // slipped through could leave a file outside data_dir, which the check above would not notice.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(root)) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"bin", "home"}));
}

TEST_F(KvStoreTest, RoundTripAndTheGoldenFormat) {
  // Inserted as apiUrl after gwToken would show; the file lists keys in byte order.
  core::OrderedJson given;
  given["gwToken"] = "t0k";
  given["apiUrl"] = "http://127.0.0.1:18800";
  // Parsing the dumped text turns the insertion-ordered object into the Json type the command
  // takes. A null result is the command's answer on success.
  EXPECT_EQ(gateway::cmd_write_tidaro_config("gateway", Json::parse(given.dump())), Json(nullptr));
  EXPECT_EQ(read(data_dir / "gateway.json"), read(fs::path(SUPERVISOR_GOLDEN_DIR) / "gateway-key.json"));
  EXPECT_EQ(gateway::cmd_read_tidaro_config("gateway")["gwToken"], "t0k");

  // The top level of a value need not be an object; an array is stored and returned unchanged.
  EXPECT_EQ(gateway::cmd_write_tidaro_config("bot_ids", Json::array({"1", "2"})), Json(nullptr));
  EXPECT_EQ(gateway::cmd_read_tidaro_config("bot_ids"), Json::array({"1", "2"}));
}

TEST_F(KvStoreTest, EmptyKeyNamesDotJson) {
  gateway::cmd_write_tidaro_config("", Json{{"k", true}});
  // The file name is the key followed by ".json", so an empty key leaves just the extension.
  EXPECT_TRUE(fs::exists(data_dir / ".json"));
  EXPECT_EQ(gateway::cmd_read_tidaro_config(""), (Json{{"k", true}}));
}

TEST_F(KvStoreTest, DataDirectoryAndFilesArePrivate) {
  gateway::cmd_write_tidaro_config("credentials", Json{{"password", "x"}});
  struct stat st {};
  stat(data_dir.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // st is reused: if this call failed, it would still hold the directory's 0700 and the next
  // comparison would fail, as it should.
  stat((data_dir / "credentials.json").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(KvStoreTest, ReadAnswersEmptyObjectOnEveryFailure) {
  EXPECT_EQ(gateway::cmd_read_tidaro_config("never"), Json::object());
  // A key that was never written is an ordinary case and logs nothing. This has to run before the
  // damaged files below, which do add records.
  EXPECT_TRUE(logs().empty());

  write(data_dir / "broken.json", "{nope");
  EXPECT_EQ(gateway::cmd_read_tidaro_config("broken"), Json::object());
  EXPECT_EQ(logs().back().level, spdlog::level::warn);
  EXPECT_EQ(logs().back().text.rfind(
                "read_tidaro_config: failed to parse " + (data_dir / "broken.json").string() + ": ", 0),
            0u);

  // Well-formed JSON, 100,000 arrays deep. It must be turned away by the depth limit with a
  // message, not by exhausting the stack in a recursive parser.
  write(data_dir / "deep.json", std::string(100'000, '[') + std::string(100'000, ']'));
  EXPECT_EQ(gateway::cmd_read_tidaro_config("deep"), Json::object());
  EXPECT_NE(logs().back().text.find("JSON nested deeper than"), std::string::npos) << logs().back().text;

  // A directory under the expected name exists but cannot be read as a file. That is logged as an
  // error, while content that does not parse is only a warning.
  fs::create_directories(data_dir / "dir.json");
  EXPECT_EQ(gateway::cmd_read_tidaro_config("dir"), Json::object());
  EXPECT_EQ(logs().back().level, spdlog::level::err);
}

// One write is capped: a value whose file would be larger (here a wide array deep inside, which
// the indentation multiplies) is refused with a clear error and nothing is written.
TEST_F(KvStoreTest, AWriteLargerThanTheCapIsRefused) {
  Json value = Json::array();
  // Fills the array in place with 200,000 ones. Written compactly that is about 400 kB, far below
  // the cap.
  value.get_ref<Json::array_t&>().assign(200'000, Json(1));
  // Each pass wraps the value in one more array, so the ones end up 251 levels deep. At two spaces
  // a level each takes about 502 bytes of indentation, roughly 100 MB in total and well over 64
  // MB.
  for (int i = 0; i < 250; ++i) value = Json::array({std::move(value)});
  try {
    gateway::cmd_write_tidaro_config("wide", value);
    ADD_FAILURE() << "write succeeded";
  } catch (const core::CommandError& e) {
    EXPECT_EQ(std::string(e.what()), "写入配置失败: 内容超过 64 MB 上限");
  }
  EXPECT_FALSE(fs::exists(data_dir / "wide.json"));
}

TEST_F(KvStoreTest, WriteFailuresAreReportedWithTheirTexts) {
  // The target is a directory with content, so renaming a file over it fails after data_dir itself
  // was found usable.
  fs::create_directories(data_dir / "gateway.json" / "inside");  // cannot be replaced
  try {
    gateway::cmd_write_tidaro_config("gateway", Json::object());
    ADD_FAILURE() << "write succeeded";
  } catch (const core::CommandError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("写入配置失败: ", 0), 0u) << e.what();
  }

  fs::remove_all(data_dir);
  // With a plain file in its place data_dir cannot be created, so the write fails one step earlier
  // and reports the other text.
  write(data_dir, "a file where the directory should be");
  try {
    gateway::cmd_write_tidaro_config("gateway", Json::object());
    ADD_FAILURE() << "write succeeded";
  } catch (const core::CommandError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("创建配置目录失败: ", 0), 0u) << e.what();
  }
}

}  // namespace
