/*
 * Drives the one-time upgrade of an openclaw home: legacy fields leave openclaw.json, the agent
 * table is rebuilt from the directories, sessions are imported, databases are visited and "doctor
 * --fix" runs last. A marker file in data_dir records completion and turns later runs into no-ops;
 * it is written only when the repair succeeds. The fixture replaces node with a shell script that
 * logs its arguments and imitates the effects the upgrade looks for. Two helpers,
 * rebuild_agent_table and merge_agent_entries, are also called directly, without the marker and
 * the commands.
 */
#include "gateway/supervisor/migration.h"
#include "test_env.h"

namespace {

using core::Json;

// Tests lay out agents and a configuration first, then call run. Variables set with set_env steer
// the fake node, which reads them at each call.
class MigrationTest : public testenv::SupervisorTest {
 protected:
  void SetUp() override {
    SupervisorTest::SetUp();
    node = root / "fake-node";
    script = root / "runtime/openclaw/openclaw.mjs";
    // A stand-in for node running openclaw.mjs: logs each call; the session import takes over
    // the session file of the agents named in FAKE_IMPORTED; doctor --fix answers FAKE_FIX_RC
    // with FAKE_FIX_ERR on standard error.
    write_script(node, R"(
if [ "$1" = -e ]; then printf 'node -e <script> %s\n' "$3" >> "$STUB_LOG"; exit 0; fi
shift
printf 'node %s\n' "$*" >> "$STUB_LOG"
if [ "$1 $2" = "doctor --session-sqlite" ]; then
  case " $FAKE_IMPORTED " in *" $5 "*) /bin/rm -f "$FAKE_AGENTS/$5/sessions/sessions.json" ;; esac
fi
if [ "$1 $2" = "doctor --fix" ]; then printf '%s' "$FAKE_FIX_ERR" >&2; exit "${FAKE_FIX_RC:-0}"; fi
exit 0)");
    set_env("FAKE_AGENTS", (oc_home / "agents").string());
  }

  // With both flags off an agent is just an empty directory, which is enough to be listed. The
  // database flag decides between duplicate names, and the sessions flag gives the import
  // something to do.
  void agent(const std::string& name, bool db = false, bool sessions = false) {
    fs::create_directories(oc_home / "agents" / name);
    if (db) write(oc_home / "agents" / name / "agent/openclaw-agent.sqlite", "db");
    if (sessions) write(oc_home / "agents" / name / "sessions/sessions.json", "{}");
  }

  // The table entry expected for an agent directory with no earlier settings. It does not fit
  // "main", whose entry is an empty object.
  Json entry(const std::string& name) const {
    return {{"agentDir", (oc_home / "agents" / name / "agent").string()},
            {"name", name},
            {"workspace", (oc_home / "workspace" / name).string()}};
  }

  // Throws if the file is missing or does not parse, so it suits only tests that expect a valid
  // configuration.
  Json config() const { return Json::parse(read(oc_home / "openclaw.json")); }
  void run() { gateway::ensure_openclaw_v81_upgrade(node, script); }

  // Not constant on purpose: a test may point node elsewhere before calling run.
  fs::path node, script;
};

TEST_F(MigrationTest, MarkerPresentMeansNothingHappens) {
  write(data_dir / "v81_upgrade_done", "v81");
  write(oc_home / "openclaw.json", R"({"meta":{"lastTouchedAt":1}})");
  // The old meta field, the database and the sessions file would each cause work, so an unchanged
  // file, no calls and no log show that the marker is checked before anything else.
  agent("a", true, true);
  run();
  EXPECT_EQ(read(oc_home / "openclaw.json"), R"({"meta":{"lastTouchedAt":1}})");
  EXPECT_TRUE(stub_calls().empty());
  EXPECT_TRUE(logs().empty());
}

TEST_F(MigrationTest, FullRunCleansRebuildsImportsRepairsAndMarks) {
  agent("main");
  // "Sales" and "sales" fold to the same id. Only the second has a database, so it takes the place
  // of the first.
  agent("Sales");
  agent("sales", /*db=*/true);
  agent("foo", false, /*sessions=*/true);
  agent("bar", false, /*sessions=*/true);
  // Only directories count as agents; this file must not turn up among the entries.
  write(oc_home / "agents/notes.txt", "a plain file");
  // Holds one example of each kind of change: meta loses both its fields and vanishes, the list
  // and reserveTokensFloor go, and "gone" stays although it has no directory.
  write(oc_home / "openclaw.json", R"({
    "meta": {"lastTouchedAt": "t", "lastTouchedVersion": "v"},
    "agents": {"list": [{"id": "old"}],
               "defaults": {"compaction": {"reserveTokensFloor": 1, "mode": "x"}},
               "entries": {"foo": {"model": {"primary": "p/m"}, "name": "Foo Bot"}, "gone": {"name": "kept"}}},
    "other": {"k": 1}})");
  set_env("FAKE_IMPORTED", "foo");
  run();

  // Existing members win over the rebuilt ones: the name stays "Foo Bot" and the model is kept,
  // while agentDir and workspace are filled in.
  Json foo = entry("foo");
  foo["name"] = "Foo Bot";
  foo["model"] = {{"primary", "p/m"}};
  const Json expected = {
      {"agents",
       {{"defaults", {{"compaction", {{"mode", "x"}}}, {"systemAgent", {{"agentId", "main"}}}}},
        {"entries",
         {{"bar", entry("bar")},
          {"foo", foo},
          {"gone", {{"name", "kept"}}},
          {"main", Json::object()},
          {"sales", entry("sales")}}},
        {"ownership", "explicit"}}},
      {"other", {{"k", 1}}}};
  EXPECT_EQ(config(), expected);
  EXPECT_TRUE(logged(spdlog::level::info, "ensure_openclaw_v81_upgrade: 重复目录替换 Sales → sales"));
  EXPECT_TRUE(
      logged(spdlog::level::info, "ensure_openclaw_v81_upgrade: cleaned legacy openclaw.json fields"));

  const std::string db = (oc_home / "agents/sales/agent/openclaw-agent.sqlite").string();
  // Imports come first, in name order and only for agents with a sessions file, so bar precedes
  // foo although foo was created earlier. The database step follows for sales alone, and the
  // repair closes the run.
  EXPECT_EQ(stub_calls(), (std::vector<std::string>{
                              "node doctor --session-sqlite import --session-sqlite-agent bar",
                              "node doctor --session-sqlite import --session-sqlite-agent foo",
                              "node -e <script> " + db,
                              "node doctor --fix",
                          }));
  // bar is not in FAKE_IMPORTED, so its sessions file was still there after the import. It is
  // renamed instead of deleted, which keeps the data; foo's file was taken over and leaves no
  // .bak.
  EXPECT_TRUE(fs::exists(oc_home / "agents/bar/sessions/sessions.json.bak"));
  EXPECT_FALSE(fs::exists(oc_home / "agents/bar/sessions/sessions.json"));
  EXPECT_TRUE(logged(spdlog::level::warn,
                     "ensure_openclaw_v81_upgrade: session migration incomplete for bar, renamed to .bak"));
  EXPECT_FALSE(fs::exists(oc_home / "agents/foo/sessions/sessions.json.bak"));
  EXPECT_TRUE(logged(spdlog::level::info, "ensure_openclaw_v81_upgrade: doctor --fix completed"));
  EXPECT_EQ(read(data_dir / "v81_upgrade_done"), "v81");

  // A second run finds the marker and changes nothing.
  const std::string after = read(oc_home / "openclaw.json");
  // Only the count is kept, because the stub log is not cleared between the two runs.
  const auto calls = stub_calls().size();
  run();
  EXPECT_EQ(read(oc_home / "openclaw.json"), after);
  EXPECT_EQ(stub_calls().size(), calls);
}

TEST_F(MigrationTest, DuplicateFoldedDirectoriesKeepTheFirstUnlessOnlyALaterOneHasADatabase) {
  struct Case {
    const char* name;
    bool upper_db, lower_db;
    std::string kept;
    std::string log;
  };
  // "Sales" sorts before "sales", as upper case precedes lower case in byte order, so it counts as
  // the first. It gives way only when it lacks a database and the later one has it; a tie keeps
  // it.
  const Case cases[] = {
      {"only the later has a database", false, true, "sales",
       "ensure_openclaw_v81_upgrade: 重复目录替换 Sales → sales"},
      {"both have one", true, true, "Sales",
       "ensure_openclaw_v81_upgrade: 跳过重复 agent 目录 'sales'（与 'Sales' 折叠后同 id）"},
      {"neither has one", false, false, "Sales",
       "ensure_openclaw_v81_upgrade: 跳过重复 agent 目录 'sales'（与 'Sales' 折叠后同 id）"},
  };
  for (const auto& c : cases) {
    fs::remove_all(oc_home);
    agent("Sales", c.upper_db);
    agent("sales", c.lower_db);
    const Json table = gateway::rebuild_agent_table(oc_home);
    // "main" is in the table even though no directory of that name exists.
    EXPECT_EQ(table, (Json{{c.kept, entry(c.kept)}, {"main", Json::object()}})) << c.name;
    EXPECT_EQ(logs().back().text, c.log) << c.name;
  }
}

TEST_F(MigrationTest, MergeKeepsExistingMembersAndFillsMissingOnes) {
  const Json table = {{"a", {{"agentDir", "/d"}, {"name", "a"}}}, {"main", Json::object()}};
  struct Case {
    Json existing, merged;
  };
  // An existing value that is no object gives way to the rebuilt table, both as a whole and for a
  // single agent: "a": 5 becomes the table's entry. Objects are merged member by member, so
  // "Shown" stays and "/d" is added. Agents unknown to the table, such as "other", are carried
  // over.
  const Case cases[] = {
      {nullptr, table},
      {"text", table},
      {{{"a", {{"name", "Shown"}, {"model", "p/m"}}}},
       {{"a", {{"agentDir", "/d"}, {"name", "Shown"}, {"model", "p/m"}}}, {"main", Json::object()}}},
      {{{"a", 5}, {"other", {{"x", 1}}}},
       {{"a", {{"agentDir", "/d"}, {"name", "a"}}}, {"main", Json::object()}, {"other", {{"x", 1}}}}},
      {{{"main", {{"model", "p/m"}}}},
       {{"a", {{"agentDir", "/d"}, {"name", "a"}}}, {"main", {{"model", "p/m"}}}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gateway::merge_agent_entries(c.existing, table), c.merged) << c.existing.dump();
}

TEST_F(MigrationTest, EntriesAlreadyRightKeepTheListAndTheFileUntouched) {
  agent("main");
  agent("a");
  // The entries already equal what the directories yield, and ownership is set. The list is
  // therefore not dropped and no systemAgent is added, unlike in the full run.
  const Json doc = {{"agents",
                     {{"entries", {{"a", entry("a")}, {"main", Json::object()}}},
                      {"list", Json::array({"keep"})},
                      {"ownership", "explicit"}}}};
  const std::string text = doc.dump();  // compact: any rewrite would show
  write(oc_home / "openclaw.json", text);
  run();
  EXPECT_EQ(read(oc_home / "openclaw.json"), text);
}

TEST_F(MigrationTest, FailedRepairLogsAnExcerptAndLeavesNoMarker) {
  write(oc_home / "openclaw.json", R"({"meta":{"lastTouchedAt":1,"keep":2}})");
  std::string err;
  for (int i = 0; i < 300; ++i) err += "\u00E9";  // two bytes each: the cut counts characters
  set_env("FAKE_FIX_RC", "1");
  set_env("FAKE_FIX_ERR", err);
  run();
  // 200 characters are 400 bytes here; a cut at 200 bytes would leave only 100 of them.
  std::string first200;
  for (int i = 0; i < 200; ++i) first200 += "\u00E9";
  EXPECT_TRUE(logged(spdlog::level::warn,
                     "ensure_openclaw_v81_upgrade: doctor --fix exit exit status: 1: " + first200));
  // Without the marker the next start repeats the upgrade, so the steps before the repair must
  // tolerate being run again.
  EXPECT_FALSE(fs::exists(data_dir / "v81_upgrade_done"));
  // Only the legacy field goes. meta itself remains because "keep" is still in it.
  EXPECT_EQ(config(), (Json{{"meta", {{"keep", 2}}}}));

  // The next start tries again; the configuration step finds nothing left to change.
  const std::string after = read(oc_home / "openclaw.json");
  run();
  EXPECT_EQ(read(oc_home / "openclaw.json"), after);
  EXPECT_EQ(stub_calls(), (std::vector<std::string>{"node doctor --fix", "node doctor --fix"}));
}

TEST_F(MigrationTest, MissingOrDamagedConfigurationStillRunsTheOtherSteps) {
  for (const std::optional<std::string>& cfg :
       {std::optional<std::string>(), std::optional<std::string>("{oops")}) {
    fs::remove_all(oc_home);
    // The first pass leaves its marker here, and the second would then do nothing.
    fs::remove_all(data_dir);
    std::error_code ec;
    fs::remove(stub_log, ec);
    if (cfg) write(oc_home / "openclaw.json", *cfg);
    agent("a", true);
    run();
    // A missing configuration is not created, and a damaged one keeps its text, so it can still be
    // repaired by hand.
    EXPECT_EQ(fs::exists(oc_home / "openclaw.json"), cfg.has_value());
    if (cfg) {
      EXPECT_EQ(read(oc_home / "openclaw.json"), *cfg);
    }
    EXPECT_EQ(stub_calls().back(), "node doctor --fix");
    // An unusable configuration does not hold back the marker; the outcome of the repair decides.
    EXPECT_TRUE(fs::exists(data_dir / "v81_upgrade_done"));
  }
}

TEST_F(MigrationTest, RepairThatCannotStartIsLogged) {
  node = root / "no-such-node";
  run();
  bool found = false;
  // Searches all records, so the test does not depend on whether something is logged after the
  // failure.
  for (const auto& r : logs())
    found |= r.level == spdlog::level::warn &&
             r.text.rfind("ensure_openclaw_v81_upgrade: doctor --fix failed: ", 0) == 0;
  EXPECT_TRUE(found);
  EXPECT_FALSE(fs::exists(data_dir / "v81_upgrade_done"));
}

TEST_F(MigrationTest, AgentNamesThatLookLikeOptionsNeverReachACommandLine) {
  // The sessions file matters: without it no import would be due, and the name could not reach a
  // command line anyway.
  agent("-rf", false, /*sessions=*/true);
  run();
  for (const auto& call : stub_calls()) EXPECT_EQ(call.find("-rf"), std::string::npos) << call;
}

}  // namespace
