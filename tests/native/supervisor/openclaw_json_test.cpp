/*
 * Tests gateway::edit_openclaw_json, which reads openclaw.json, passes the document to a callback
 * and writes it back if the callback returns true. The result holds either what happened (written,
 * unchanged, missing) or an error that tells a damaged file from a failed write. A file that
 * cannot be read or parsed never reaches the callback, so it cannot be replaced by a nearly empty
 * one. The last test covers the two token readers, which look into the same file but never fail.
 */
#include <thread>

#include "gateway/supervisor/commands.h"
#include "gateway/supervisor/openclaw_json.h"
#include "test_env.h"

namespace {

using gateway::Edit;
using gateway::EditError;
using gateway::IfMissing;
using core::Json;
using OpenclawJsonTest = testenv::SupervisorTest;

// deep_object(2) gives {"a":{"a":1}}. The text is built by hand, so no Json value of that depth
// has to exist in the test.
std::string deep_object(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  return text + "1" + std::string(depth, '}');
}

TEST_F(OpenclawJsonTest, DamagedFileIsNeverOverwritten) {
  const fs::path cfg = oc_home / "openclaw.json";
  // Truncated, not JSON at all, not UTF-8, and nested too deep. The last is well-formed but still
  // counts as damaged, since it cannot be loaded.
  for (const std::string& damaged :
       {std::string("{\"a\": 1,"), std::string("not json"), std::string("\xff\xfe"), deep_object(100'000)}) {
    write(cfg, damaged);
    // Shows whether the callback ran. An unchanged file alone would not prove that, as an edit
    // could be made and then discarded.
    bool edited = false;
    const auto outcome = gateway::edit_openclaw_json([&](Json& doc) {
      edited = true;
      doc["x"] = 1;
      return true;
    });
    // ASSERT rather than EXPECT: error() may only be used when there is no value, so the test has
    // to stop here otherwise.
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().kind, EditError::Kind::Damaged);
    EXPECT_FALSE(outcome.error().text.empty());
    EXPECT_FALSE(edited);
    EXPECT_EQ(read(cfg), damaged);
  }
}

TEST_F(OpenclawJsonTest, UnreadableFileCountsAsDamaged) {
  fs::create_directories(oc_home / "openclaw.json");  // reading a directory fails
  const auto outcome = gateway::edit_openclaw_json([](Json&) { return true; });
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, EditError::Kind::Damaged);
  EXPECT_TRUE(fs::is_directory(oc_home / "openclaw.json"));
}

TEST_F(OpenclawJsonTest, MissingFileStartsEmptyOrIsSkipped) {
  const fs::path cfg = oc_home / "openclaw.json";
  // With Skip a missing file is an outcome of its own, not an error, and the edit does not bring
  // the file into being.
  auto skipped = gateway::edit_openclaw_json(
      [](Json& d) {
        d["k"] = 1;
        return true;
      },
      IfMissing::Skip);
  EXPECT_EQ(skipped, Edit::Missing);
  EXPECT_FALSE(fs::exists(cfg));

  // Without the second argument the callback starts from an empty object, and both the file and
  // its private directory are created.
  auto created = gateway::edit_openclaw_json([](Json& d) {
    EXPECT_EQ(d, Json::object());
    d["k"] = 1;
    return true;
  });
  EXPECT_EQ(created, Edit::Written);
  EXPECT_EQ(read(cfg), "{\n  \"k\": 1\n}");
  EXPECT_EQ(fs::status(oc_home).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(OpenclawJsonTest, UnchangedEditDoesNotRewrite) {
  const fs::path cfg = oc_home / "openclaw.json";
  write(cfg, "{\"b\":1,\"a\":2}");  // not in our format: a rewrite would show
  // The return value decides, not a comparison of documents: false means nothing is written.
  auto outcome = gateway::edit_openclaw_json([](Json&) { return false; });
  EXPECT_EQ(outcome, Edit::Unchanged);
  EXPECT_EQ(read(cfg), "{\"b\":1,\"a\":2}");
}

TEST_F(OpenclawJsonTest, WriteFailureIsReported) {
  fs::create_directories(oc_home);
  write(oc_home / "openclaw.json", "{}");
  // The target itself stays readable, so reading and editing succeed and only the writing step
  // fails.
  fs::create_directories(oc_home / ".openclaw.json.tmp");  // the temporary file cannot be opened
  auto outcome = gateway::edit_openclaw_json([](Json& d) {
    d["k"] = 1;
    return true;
  });
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, EditError::Kind::WriteFailed);
  EXPECT_FALSE(outcome.error().text.empty());
  EXPECT_EQ(read(oc_home / "openclaw.json"), "{}");
}

TEST_F(OpenclawJsonTest, ConcurrentEditorsLoseNothing) {
  fs::create_directories(oc_home);
  // 200 edits in all, each a full read, change and write of the same file. If two overlapped, the
  // later write would be based on an old copy and drop the other's member.
  constexpr int kThreads = 8, kEditsEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value; the loop variable changes while the threads are already running.
    threads.emplace_back([t] {
      for (int i = 0; i < kEditsEach; ++i) {
        gateway::edit_openclaw_json([&](Json& d) {
          // Each edit adds a member of its own, for example t3 / e7, so any lost update leaves a
          // gap that the final loop finds.
          d["t" + std::to_string(t)]["e" + std::to_string(i)] = i;
          return true;
        });
      }
    });
  }
  for (auto& th : threads) th.join();
  const Json doc = Json::parse(read(oc_home / "openclaw.json"));
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEditsEach; ++i)
      EXPECT_EQ(doc["t" + std::to_string(t)]["e" + std::to_string(i)], i) << t << "/" << i;
}

TEST_F(OpenclawJsonTest, TokenIsTheTextAtGatewayAuthToken) {
  struct Case {
    std::optional<std::string> file;
    std::string token;    // read_openclaw_token
    std::string command;  // get_openclaw_token
  };
  // The token is returned exactly as stored, blanks included. An empty text, a number, a wrong
  // type on the way to it, a damaged file and a missing one all read as empty, and the command
  // turns that into a fixed text for display.
  const Case cases[] = {
      {R"({"gateway":{"auth":{"token":" abc "}}})", " abc ", " abc "},
      {R"({"gateway":{"auth":{"token":""}}})", "", "(未检测到)"},
      {R"({"gateway":{"auth":{"token":42}}})", "", "(未检测到)"},
      {R"({"gateway":{"auth":[]}})", "", "(未检测到)"},
      {R"({"gateway":"x"})", "", "(未检测到)"},
      {R"([1,2])", "", "(未检测到)"},
      {"{broken", "", "(未检测到)"},
      {std::nullopt, "", "(未检测到)"},
  };
  for (const auto& c : cases) {
    fs::remove_all(oc_home);
    if (c.file) write(oc_home / "openclaw.json", *c.file);
    EXPECT_EQ(gateway::read_openclaw_token(), c.token) << c.file.value_or("<missing>");
    EXPECT_EQ(gateway::cmd_get_openclaw_token(), Json(c.command)) << c.file.value_or("<missing>");
  }
}

}  // namespace
