/*
 * Saves lists of WeCom accounts and checks the two files that result: openclaw.json under oc_home
 * and wecom_accounts.json under data_dir. A save first checks the whole list, then updates the
 * channel and its bindings in openclaw.json, and writes the account list last. A failure at one
 * step therefore leaves the later files untouched, and several tests rely on that order. The
 * stored list is then read back through the file reader and the get command, which answer with an
 * empty list when the file is missing or invalid.
 */
#include <sys/stat.h>

#include "gateway/channels/commands.h"
#include "gateway/channels/wecom_save.h"
#include "gateway/channels/wecom_store.h"
#include "test_env.h"
#include "test_support.h"

namespace {

using core::Json;
using gateway::channels::WecomAccount;

// The defaults pass every check, so a test spells out only the fields it is about. The nullopt in
// the middle is boundBotId; the last field is the bound agent, absent by default.
WecomAccount account(std::string id, std::string name = "销售客服", std::string bot = "bot-1",
                     std::string secret = "s3cr3t-value", std::optional<std::string> agent = std::nullopt) {
  return {std::move(id), std::move(name), std::move(bot), std::move(secret), std::nullopt, std::move(agent)};
}

// Gives the tests the paths of both files, a parsed view of openclaw.json and a way to seed it
// before a save.
class WecomSaveTest : public testenv::SupervisorTest {
 protected:
  fs::path config_path() const { return oc_home / "openclaw.json"; }
  fs::path list_path() const { return data_dir / "wecom_accounts.json"; }
  Json config() const { return Json::parse(read(config_path())); }
  void write_config(const Json& j) {
    // The folder may not exist yet, and a test can seed the config before any save has run.
    fs::create_directories(oc_home);
    write(config_path(), j.dump());
  }
  // Returns the permission bits alone. If stat fails, the zeroed struct yields 0, which matches
  // none of the modes expected here.
  static mode_t mode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Drops the file type bits: a regular file's 0100600 becomes 0600.
    return st.st_mode & 0777;
  }
};

TEST_F(WecomSaveTest, ChecksRunInListOrderAndRefuseBeforeAnyWrite) {
  struct Case {
    std::vector<WecomAccount> list;
    std::string error;
  };
  // 64 characters is the longest id accepted. Adding "b" makes 65, which is refused below, while
  // the bare string is saved at the end of the test.
  const std::string id64(64, 'a');
  const std::string bad_id = "只能含字母/数字/下划线/连字符，首字符须字母或数字，最长 64";
  // Ids are trimmed before they are checked, so "  " counts as empty. Duplicates ignore case:
  // "Sales" and " sALES " collide, and the message shows the later one trimmed. The account with
  // both a blank name and an empty secret reports the name, so that check comes first, and it is
  // identified by its id because it has no name to show.
  const std::vector<Case> cases = {
      {{account("  ")}, "账号 ID 不能为空"},
      {{account(id64 + "b")}, "账号 ID「" + id64 + "b」不合法：" + bad_id},
      {{account("_sales")}, "账号 ID「_sales」不合法：" + bad_id},
      {{account("销售")}, "账号 ID「销售」不合法：" + bad_id},
      {{account("sales.1")}, "账号 ID「sales.1」不合法：" + bad_id},
      {{account("Sales"), account(" sALES ")}, "账号 ID 重复：sALES"},
      {{account("ok"), account("x", " ", "bot", "")}, "「x」的企业微信名字不能为空"},
      {{account("x", "前台", "bot", "  ")}, "「前台」的 Bot ID / Secret 不能为空"},
      {{account("x", "前台", "", "secret")}, "「前台」的 Bot ID / Secret 不能为空"},
  };
  for (const auto& c : cases) {
    const auto saved = gateway::channels::save_wecom_accounts(c.list);
    ASSERT_FALSE(saved) << c.error;
    EXPECT_EQ(saved.error().text, c.error);
    // Each case is refused before the first write, so neither file exists here and no case can
    // affect the next.
    EXPECT_FALSE(fs::exists(config_path()));
    EXPECT_FALSE(fs::exists(list_path()));
  }
  // The other side of the limits: exactly 64 characters, and a hyphen, digit, underscore and
  // capital after the first character.
  EXPECT_TRUE(gateway::channels::save_wecom_accounts({account(id64), account("a-1_B")}));
}

TEST_F(WecomSaveTest, ProjectsAccountsAndRebuildsBindingsKeepingEverythingElse) {
  // Each seeded value has a fate to check: "enabled" flips, "dmPolicy" stays, "extra" disappears
  // with its old entry, and "gone" is an id that the new list does not mention. Of the four
  // bindings, only the one whose channel is exactly "wecom" may be removed.
  write_config({{"gateway", {{"port", 18789}}},
                {"channels",
                 {{"telegram", {{"enabled", true}}},
                  {"wecom",
                   {{"enabled", false},
                    {"dmPolicy", "open"},
                    {"accounts",
                     {{"sales", {{"name", "旧"}, {"botId", "old"}, {"secret", "old"}, {"extra", 1}}},
                      {"gone", {{"name", "留下"}, {"botId", "b"}, {"secret", "c"}}}}}}}}},
                {"bindings",
                 Json::array({{{"agentId", "tg"}, {"match", {{"channel", "telegram"}}}},
                              {{"agentId", "old"}, {"match", {{"channel", "wecom"}, {"accountId", "sales"}}}},
                              {{"agentId", "nomatch"}},
                              {{"agentId", "case"}, {"match", {{"channel", "WeCom"}}}}})}});

  // The agents cover the prefix rule: "openclaw/xiaoshou" becomes "xiaoshou", "openclaw-kefu"
  // becomes "kefu", and "helper" is unchanged. Only one prefix is removed, so
  // "openclaw/openclaw/deep" becomes "openclaw/deep". An empty or absent agent produces no
  // binding.
  const std::vector<WecomAccount> list = {
      account(" sales ", "销售", "b1", "secret-of-sales", "openclaw/xiaoshou"), account("support", "客服", "b2", "s2", "openclaw-kefu"),
      account("bare", "n", "b3", "s3", "helper"), account("twice", "n", "b4", "s4", "openclaw/openclaw/deep"),
      account("empty", "n", "b5", "s5", ""), account("none", "n", "b6", "s6")};
  ASSERT_TRUE(gateway::channels::save_wecom_accounts(list));

  const Json cfg = config();
  EXPECT_EQ(cfg["gateway"], Json({{"port", 18789}}));
  EXPECT_EQ(cfg["channels"]["telegram"], Json({{"enabled", true}}));
  const Json& wecom = cfg["channels"]["wecom"];
  // A list with accounts turns the channel on even though the config had it off.
  EXPECT_EQ(wecom["enabled"], true);
  EXPECT_EQ(wecom["connectionMode"], "websocket");
  EXPECT_EQ(wecom["dmPolicy"], "open");
  // The entry is replaced and not merged, so the old "extra" key is gone.
  EXPECT_EQ(wecom["accounts"]["sales"], Json({{"name", "销售"}, {"botId", "b1"}, {"secret", "secret-of-sales"}}));
  EXPECT_EQ(wecom["accounts"]["gone"]["name"], "留下");  // entries of other ids stay
  EXPECT_EQ(wecom["accounts"].size(), 7u);  // sales and gone, then the five new ids
  const auto wecom_binding = [](const char* agent, const char* id) {
    return Json{{"agentId", agent}, {"match", {{"channel", "wecom"}, {"accountId", id}}}};
  };
  // Kept bindings come first in their old order, then the new ones in list order: three kept plus
  // four new make seven. The binding without a "match" and the one spelled "WeCom" are not taken
  // for the channel's own.
  EXPECT_EQ(cfg["bindings"], Json::array({{{"agentId", "tg"}, {"match", {{"channel", "telegram"}}}},
                                          {{"agentId", "nomatch"}},
                                          {{"agentId", "case"}, {"match", {{"channel", "WeCom"}}}},
                                          wecom_binding("xiaoshou", "sales"), wecom_binding("kefu", "support"),
                                          wecom_binding("helper", "bare"), wecom_binding("openclaw/deep", "twice")}));

  // The list is stored as given, the ids trimmed, owner-only like openclaw.json.
  const Json stored = Json::parse(read(list_path()));
  ASSERT_EQ(stored["accounts"].size(), list.size());
  // The list keeps the agent with its "openclaw/" prefix, unlike the binding, and an absent
  // boundBotId is written as null instead of being left out.
  EXPECT_EQ(stored["accounts"][0], Json({{"accountId", "sales"},
                                         {"name", "销售"},
                                         {"botId", "b1"},
                                         {"secret", "secret-of-sales"},
                                         {"boundBotId", nullptr},
                                         {"boundAgentId", "openclaw/xiaoshou"}}));
  EXPECT_EQ(mode_of(list_path()), 0600u);
  // The folder is restricted to its owner as well, not just the file.
  EXPECT_EQ(mode_of(data_dir), 0700u);
  EXPECT_TRUE(logged(spdlog::level::info, "save_wecom_accounts: saved 6 accounts"));
  // The secret is spelled so no random temporary path can contain it.
  for (const auto& line : logs()) EXPECT_EQ(line.text.find("secret-of-sales"), std::string::npos) << line.text;
}

TEST_F(WecomSaveTest, EmptyListDisablesTheChannelAndDropsItsBindings) {
  // This first save creates a binding for "x", so that the empty save has something to drop.
  ASSERT_TRUE(gateway::channels::save_wecom_accounts({account("a", "n", "b", "s", "x")}));
  ASSERT_TRUE(gateway::channels::save_wecom_accounts({}));
  const Json cfg = config();
  EXPECT_EQ(cfg["channels"]["wecom"]["enabled"], false);
  // The key remains as an empty array.
  EXPECT_EQ(cfg["bindings"], Json::array());
  // The text is compared exactly: two-space indentation and no newline at the end.
  EXPECT_EQ(read(list_path()), "{\n  \"accounts\": []\n}");
}

TEST_F(WecomSaveTest, MissingConfigStartsEmptyAndDamagedConfigIsLeftAlone) {
  // A missing openclaw.json is treated as an empty object. This account has no agent, yet
  // "bindings" is still written, which gives the two keys counted below.
  ASSERT_TRUE(gateway::channels::save_wecom_accounts({account("a")}));
  const Json cfg = config();
  EXPECT_EQ(cfg.size(), 2u);  // channels and bindings only
  EXPECT_EQ(mode_of(config_path()), 0600u);

  // Removes the list from the first save, so that its absence at the end shows that the second
  // save wrote none.
  fs::remove(list_path());
  // JSON cut off in the middle cannot be parsed. The save must fail and keep these bytes instead
  // of starting over from an empty config.
  write(config_path(), "{\"channels\": ");
  const auto saved = gateway::channels::save_wecom_accounts({account("b")});
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().text.find("openclaw.json"), std::string::npos) << saved.error().text;
  EXPECT_EQ(read(config_path()), "{\"channels\": ");
  EXPECT_FALSE(fs::exists(list_path()));
}

TEST_F(WecomSaveTest, OddShapesAreSkippedButTheListIsStillSaved) {
  // A valid JSON document that is not an object has no place for channels, so it is left as it is
  // while the account list is still written.
  write_config(Json::array({1, 2}));
  ASSERT_TRUE(gateway::channels::save_wecom_accounts({account("a", "n", "b", "s", "x")}));
  EXPECT_EQ(config(), Json::array({1, 2}));
  EXPECT_EQ(gateway::channels::read_wecom_accounts_file().size(), 1u);

  // The two odd values are treated differently: a "wecom" that is not an object is left alone,
  // while "bindings" that is not an array is replaced by a new one holding the binding for "a".
  write_config({{"channels", {{"wecom", "off"}}}, {"bindings", "bad"}});
  ASSERT_TRUE(gateway::channels::save_wecom_accounts({account("a", "n", "b", "s", "x")}));
  EXPECT_EQ(config()["channels"]["wecom"], "off");
  EXPECT_EQ(config()["bindings"].size(), 1u);

  // Only the odd "accounts" value is skipped; the rest of the channel object is still updated, as
  // "enabled" shows.
  write_config({{"channels", {{"wecom", {{"accounts", 3}}}}}});
  ASSERT_TRUE(gateway::channels::save_wecom_accounts({account("a")}));
  EXPECT_EQ(config()["channels"]["wecom"]["accounts"], 3);
  EXPECT_EQ(config()["channels"]["wecom"]["enabled"], true);
}

TEST_F(WecomSaveTest, FailedWritesAreReported) {
  fs::create_directories(data_dir);
  fs::create_directories(data_dir / ".wecom_accounts.json.tmp");  // the temporary file cannot be opened
  const auto saved = gateway::channels::save_wecom_accounts({account("a")});
  ASSERT_FALSE(saved);
  // rfind with position 0 can match only at the start, so this is a prefix test; the text after
  // the prefix is left open.
  EXPECT_EQ(saved.error().text.rfind("写入配置失败: ", 0), 0u) << saved.error().text;

  // Clears the first obstacle, so that the next failure can come only from writing openclaw.json.
  fs::remove(data_dir / ".wecom_accounts.json.tmp");
  fs::create_directories(oc_home / ".openclaw.json.tmp");
  const auto blocked = gateway::channels::save_wecom_accounts({account("b")});
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().text.rfind("写入配置失败: ", 0), 0u);
  EXPECT_FALSE(fs::exists(list_path()));  // openclaw.json failed first: the list is not written
}

TEST_F(WecomSaveTest, StoredListReadsBackOrEmptyWhenAnyRecordIsInvalid) {
  // No list file exists yet, and the answer is an empty array rather than an error.
  EXPECT_EQ(gateway::channels::cmd_get_wecom_accounts({}), Json::array());
  const std::vector<WecomAccount> list = {account("a", "n", "b", "s", "openclaw/x"), account("b")};
  ASSERT_TRUE(gateway::channels::save_wecom_accounts(list));
  // A full round trip: fields that were absent must come back as nullopt for the accounts to
  // compare equal.
  EXPECT_EQ(gateway::channels::read_wecom_accounts_file(), list);

  // In turn: a record without its secret, text that is not JSON, "accounts" as an object, and a
  // secret that is a number. Each is answered with an empty list and not an error.
  for (const std::string& text :
       {std::string(R"({"accounts":[{"accountId":"a","name":"n","botId":"b"}]})"), std::string("not json"),
        std::string(R"({"accounts":{}})"), std::string(R"({"accounts":[{"accountId":"a","name":"n","botId":"b","secret":5}]})")}) {
    write(list_path(), text);
    EXPECT_EQ(gateway::channels::cmd_get_wecom_accounts({}), Json::array()) << text;
  }
  // An unknown key does not invalidate a record, and a missing boundAgentId comes back as null.
  write(list_path(), R"({"accounts":[{"accountId":"a","name":"n","botId":"b","secret":"s","boundBotId":null,"x":1}]})");
  EXPECT_EQ(gateway::channels::cmd_get_wecom_accounts({})[0]["boundAgentId"], nullptr);
}

TEST_F(WecomSaveTest, AnInvalidElementIsAnArgumentErrorAndWritesNothing) {
  // The only element lacks "secret", so the arguments are refused before the save itself begins.
  core::Invocation inv{"save_wecom_accounts", core::Args(Json{{"accounts", Json::array({{{"accountId", "a"},
                                                                                                {"name", "n"},
                                                                                                {"botId", "b"}}})}}),
                       nullptr};
  auto r = connection_test::run<Json>([inv] { return gateway::channels::cmd_save_wecom_accounts(inv); });
  EXPECT_EQ(connection_test::error_of(r), "invalid args `accounts` for command `save_wecom_accounts`: missing field `secret`");
  EXPECT_FALSE(fs::exists(config_path()));

  // to_json produces the same shape that the command accepts, so a list can be passed straight
  // back in.
  core::Invocation good{"save_wecom_accounts", core::Args(Json{{"accounts", gateway::channels::to_json(
                                                                                  std::vector{account("a")})}}),
                        nullptr};
  auto ok = connection_test::run<Json>([good] { return gateway::channels::cmd_save_wecom_accounts(good); });
  ASSERT_TRUE(ok.value) << ok.error;
  EXPECT_EQ(*ok.value, "ok");
}

}  // namespace
