/*
 * Tests the two fix-ups applied to openclaw.json: ensure_exec_full_access sets tools.exec.mode,
 * and ensure_compaction_defaults fills compaction settings and unifies maxTokens. A table of
 * before and after texts runs both in sequence on the same file, so the second sees what the first
 * wrote. Each logs its own line only when it changed something, which lets a case tell which of
 * them acted. Two further tests cover the removal of an old approvals file and the mode of a newly
 * created home.
 */
#include "core/json.h"
#include "gateway/supervisor/openclaw_json_fixups.h"
#include "test_env.h"

namespace {

using core::Json;
using FixupsTest = testenv::SupervisorTest;

// Compared in full with each record, so any change to the wording of either message has to be made
// here as well.
constexpr const char* kExecLog = "ensure_exec_full_access: ensured tools.exec.mode=full";
constexpr const char* kCompactionLog =
    "ensure_compaction_defaults: 已补齐 compaction 默认 + 统一 maxTokens=98304";

TEST_F(FixupsTest, BringsTheConfigurationToWhatTheApplicationNeeds) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    std::optional<std::string> after;   // nullopt: file must be byte-identical to before
    bool exec_logged, compaction_logged;
  };
  // The end state of both fix-ups, used as input to show that a second application writes nothing.
  // It is compact, so even a rewrite with equal content would be noticed.
  const std::string complete =
      R"({"agents":{"defaults":{"compaction":{"keepRecentTokens":20000,"maxActiveTranscriptBytes":"1.5mb","mode":"safeguard"}}},)"
      R"("models":{"providers":{"p":{"models":[{"id":"m","maxTokens":98304}]}}},"tools":{"exec":{"mode":"full"}}})";
  // Existing choices win: mode "ask", exec with only "security", and compaction mode "own" all
  // stay. Values of the wrong type differ: tools or exec as text or number is replaced, but a null
  // compaction is left alone. Compaction is filled only where agents.defaults exists, so the case
  // without a file gets none. For maxTokens, 8192, 98304.0, "98304" and a missing value all become
  // the integer 98304, provided the entry has an id.
  const Case cases[] = {
      {"no file: access fix-up creates it", std::nullopt, R"({"tools":{"exec":{"mode":"full"}}})", true,
       false},
      {"security only: untouched", R"({"tools":{"exec":{"security":"x"}}})", std::nullopt, false, false},
      {"other mode stays", R"({"tools":{"exec":{"mode":"ask"}}})", std::nullopt, false, false},
      {"tools as text replaced", R"({"tools":"x"})", R"({"tools":{"exec":{"mode":"full"}}})", true, false},
      {"exec as text replaced", R"({"tools":{"exec":1,"other":2}})",
       R"({"tools":{"exec":{"mode":"full"},"other":2}})", true, false},
      {"syntax error: nothing written", R"({"tools": )", std::nullopt, false, false},
      {"top level not an object", R"([1])", std::nullopt, false, false},
      {"compaction filled, own mode kept",
       R"({"agents":{"defaults":{"compaction":{"mode":"own"}}},"tools":{"exec":{"mode":"full"}}})",
       R"({"agents":{"defaults":{"compaction":{"keepRecentTokens":20000,"maxActiveTranscriptBytes":"1.5mb","mode":"own"}}},"tools":{"exec":{"mode":"full"}}})",
       false, true},
      {"compaction created", R"({"agents":{"defaults":{}},"tools":{"exec":{"mode":"full"}}})",
       R"({"agents":{"defaults":{"compaction":{"keepRecentTokens":20000,"maxActiveTranscriptBytes":"1.5mb","mode":"safeguard"}}},"tools":{"exec":{"mode":"full"}}})",
       false, true},
      {"compaction not an object left alone",
       R"({"agents":{"defaults":{"compaction":null}},"tools":{"exec":{"mode":"full"}}})", std::nullopt, false,
       false},
      {"maxTokens unified for entries with an id",
       R"({"models":{"providers":{"p":{"models":[{"id":"a","maxTokens":8192},{"id":"b","maxTokens":98304.0},{"id":"c","maxTokens":"98304"},{"id":"d"},{"name":"no id","maxTokens":1},"text"]},"q":{"models":{}}}},"tools":{"exec":{"mode":"full"}}})",
       R"({"models":{"providers":{"p":{"models":[{"id":"a","maxTokens":98304},{"id":"b","maxTokens":98304},{"id":"c","maxTokens":98304},{"id":"d","maxTokens":98304},{"maxTokens":1,"name":"no id"},"text"]},"q":{"models":{}}}},"tools":{"exec":{"mode":"full"}}})",
       false, true},
      {"already complete: nothing written", complete, std::nullopt, false, false},
  };
  const fs::path cfg = oc_home / "openclaw.json";
  for (const auto& c : cases) {
    fs::remove_all(oc_home);
    if (c.before) write(cfg, *c.before);
    // Records accumulate over the cases; only those from this index on belong to the current one.
    const auto records_before = logs().size();

    // The order matters for the case without a file: this call creates it, and the next one then
    // finds a configuration with nothing to fill.
    gateway::ensure_exec_full_access();
    gateway::ensure_compaction_defaults();

    // The expected text is compact in the table and brought to two-space indentation here, so
    // layout and number format are compared as well; 98304.0 would not pass for 98304. A case
    // without an expected text must have a before text, which the other branch reads.
    if (c.after)
      EXPECT_EQ(read(cfg), Json::parse(*c.after).dump(2)) << c.name;
    else
      EXPECT_EQ(read(cfg), *c.before) << c.name;
    bool exec_logged = false, compaction_logged = false;
    const auto records = logs();
    for (size_t i = records_before; i < records.size(); ++i) {
      exec_logged |= records[i].text == kExecLog;
      compaction_logged |= records[i].text == kCompactionLog;
    }
    EXPECT_EQ(exec_logged, c.exec_logged) << c.name;
    EXPECT_EQ(compaction_logged, c.compaction_logged) << c.name;
  }
}

TEST_F(FixupsTest, LegacyApprovalListIsRemoved) {
  // There is no openclaw.json here, so the old list has to go even when the configuration is only
  // being created.
  write(oc_home / "exec-approvals.json", "{}");
  gateway::ensure_exec_full_access();
  EXPECT_FALSE(fs::exists(oc_home / "exec-approvals.json"));
  EXPECT_TRUE(logged(spdlog::level::info,
                     "ensure_exec_full_access: removed legacy exec-approvals.json (2026.8.1 uses "
                     "SQLite defaults)"));
}

TEST_F(FixupsTest, CreatedOpenclawHomeIsPrivate) {
  gateway::ensure_exec_full_access();
  // The mask leaves the nine permission bits. Together they must be 0700, with nothing for group
  // or others.
  EXPECT_EQ(fs::status(oc_home).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
