// Device identity: the identifier's search order, device.json written once and reused, and the
// device name's sources.
#include "gateway/system/device_identity.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LogLine {
  spdlog::level::level_enum level;
  std::string text;
};

// Collects log records in memory. The base class locks its mutex around sink_it_, and lines()
// takes the same mutex and hands out a copy, so a reader never sees the list while it changes.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogLine> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The payload is not NUL-terminated and ends with the call, hence the copy with an explicit
    // length.
    lines_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}

 private:
  std::vector<LogLine> lines_;
};

// Points every source of the device's identity into a temporary tree, so that the real machine's
// files cannot decide a result. SetUp creates none of the source files: a source a test does not
// write is simply missing. data_dir is not created either, which lets a test see it being made.
class DeviceIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/system-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    fs::create_directories(root / "sys");
    fs::create_directories(root / "bin");
    data_dir = root / "home" / ".tidaro";

    gateway::DeviceIdentitySources s;
    s.product_uuid = root / "sys" / "product_uuid";
    s.machine_id = root / "sys" / "machine-id";
    s.dbus_machine_id = root / "sys" / "dbus-machine-id";
    s.hostname_file = root / "sys" / "hostname";
    // An absolute path, so the real hostname program is not picked up. It exists only after
    // hostname_script has been called.
    s.hostname_program = (root / "bin" / "hostname").string();
    s.hostname_timeout = std::chrono::milliseconds(2000);
    s.data_dir = data_dir;
    gateway::set_device_identity_sources(s);

    sink = std::make_shared<CaptureSink>();
    // The registry refuses a second logger of the same name, so the old one is dropped before the
    // new one is registered.
    spdlog::drop("tidaro_lib::gateway");
    auto logger = std::make_shared<spdlog::logger>("tidaro_lib::gateway", sink);
    logger->set_level(spdlog::level::trace);
    spdlog::register_logger(logger);
  }

  void TearDown() override {
    spdlog::drop("tidaro_lib::gateway");
    // The sources are state of the whole process. Left in place, they would point into the tree
    // that is removed next.
    gateway::set_device_identity_sources({});
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  static void write(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the code under test reads it.
    std::ofstream(p, std::ios::binary) << content;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void hostname_script(const std::string& body) {
    const fs::path p = root / "bin" / "hostname";
    write(p, "#!/bin/sh\n" + body + "\n");
    // Without the execute bit the script could not be started as a program.
    fs::permissions(p, fs::perms::owner_all);
  }
  // Both the level and the whole text must match; part of a message is not enough.
  bool logged(spdlog::level::level_enum level, const std::string& text) const {
    for (const auto& l : sink->lines())
      if (l.level == level && l.text == text) return true;
    return false;
  }
  fs::path device_json() const { return data_dir / "device.json"; }

  fs::path root;
  fs::path data_dir;
  std::shared_ptr<CaptureSink> sink;
};

// The third group begins with the version digit 4 and the fourth with 8, 9, a or b, which are the
// values the variant bits allow. Capital letters do not match.
const std::regex kLowerUuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

// ---- the identifier's search order ----

struct SourceCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in its suite.
  const char* name;
  // In this and the next three fields nullopt means that the file is not written, which differs
  // from a file that is there but blank.
  std::optional<std::string> product_uuid;
  std::optional<std::string> machine_id;
  std::optional<std::string> dbus_machine_id;
  std::optional<std::string> device_json;
  // The exact answer, including upper case and any spaces that have to survive.
  std::string expected;
  std::string log_line;
};
// googletest finds this by argument lookup and prints the short name instead of the object's
// bytes.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class MachineHashOrder : public DeviceIdentityTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(MachineHashOrder, TakesTheFirstUsableSource) {
  const SourceCase& c = GetParam();
  const auto put = [&](const std::optional<std::string>& content, const fs::path& p) {
    if (content) write(p, *content);
  };
  // The paths come from the injected sources, so the files land exactly where machine_hash will
  // look.
  const auto s = gateway::device_identity_sources();
  put(c.product_uuid, s.product_uuid);
  put(c.machine_id, s.machine_id);
  put(c.dbus_machine_id, s.dbus_machine_id);
  put(c.device_json, device_json());

  EXPECT_EQ(gateway::machine_hash(), c.expected);
  // The answer alone could come from the wrong place; the log line proves which source gave it.
  EXPECT_TRUE(logged(spdlog::level::info, c.log_line)) << c.log_line;
  // A system source (or a stored id) never causes a write.
  if (c.device_json) {
    // Compared byte for byte, so even a rewrite with the same meaning would be noticed.
    EXPECT_EQ(read(device_json()), *c.device_json);
  } else {
    EXPECT_FALSE(fs::exists(device_json()));
  }
}

const std::string kDmi = "machine_hash: using DMI product_uuid";
const std::string kEtc = "machine_hash: using /etc/machine-id";
const std::string kDbus = "machine_hash: using /var/lib/dbus/machine-id";
const std::string kStored = "machine_hash: using tidaro device_id";

// The order is product_uuid, machine-id, the dbus id and then device.json. In
// etc_newline_only_skipped the first is missing and the second trims to nothing, so "dbusid" is
// the answer. The word case shows that a DMI value need not look like a UUID, while the two
// placeholder cases show that certain well-formed ones are refused. System sources are trimmed,
// but the stored id keeps its spaces.
INSTANTIATE_TEST_SUITE_P(
    Sources, MachineHashOrder,
    ::testing::Values(
        SourceCase{"dmi_upper_case_kept", "4C4C4544-0042-3510-8052-B4C04F395A32\n", "etcid", "dbusid", std::nullopt,
                   "4C4C4544-0042-3510-8052-B4C04F395A32", kDmi},
        SourceCase{"dmi_short_word_kept", "word", "etcid", std::nullopt, std::nullopt, "word", kDmi},
        SourceCase{"dmi_placeholder_sequence_rejected", "03000200-0400-0500-0006-000700080009\n", "etcid\n",
                   "dbusid", std::nullopt, "etcid", kEtc},
        SourceCase{"dmi_placeholder_zero_rejected", "00000000-0000-0000-0000-000000000000", "etcid", std::nullopt,
                   std::nullopt, "etcid", kEtc},
        SourceCase{"dmi_blank_skipped", " \n\t", "etcid", std::nullopt, std::nullopt, "etcid", kEtc},
        SourceCase{"dmi_missing", std::nullopt, "  etcid  \n", std::nullopt, std::nullopt, "etcid", kEtc},
        SourceCase{"etc_newline_only_skipped", std::nullopt, "\n", "dbusid\n", std::nullopt, "dbusid", kDbus},
        SourceCase{"etc_invalid_utf8_skipped", std::nullopt, "\xff\xfe\n", "dbusid", std::nullopt, "dbusid", kDbus},
        SourceCase{"stored_id_answered_untrimmed", std::nullopt, std::nullopt, "\n",
                   "{\n  \"device_id\": \" kept-as-is \",\n  \"other\": 1\n}", " kept-as-is ", kStored}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a generated identifier: stored once, then reused ----

TEST_F(DeviceIdentityTest, GeneratesStoresOnceAndReuses) {
  // Makes sure the directory whose mode is checked below is made by machine_hash itself.
  ASSERT_FALSE(fs::exists(data_dir));
  const std::string first = gateway::machine_hash();
  EXPECT_TRUE(std::regex_match(first, kLowerUuidV4)) << first;
  EXPECT_TRUE(logged(spdlog::level::info, "machine_hash: generated new device_id: " + first));
  EXPECT_TRUE(logged(spdlog::level::info, "machine_hash: persisted device_id to " + device_json().string()));

  const core::Json stored = core::Json::parse(read(device_json()));
  // The whole object is compared, so no other key may be written beside device_id.
  EXPECT_EQ(stored, (core::Json{{"device_id", first}}));
  // The mask keeps only the permission bits. The directory must be 0700 and the file 0600, so that
  // other users can read neither.
  EXPECT_EQ(fs::status(data_dir).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(device_json()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // The second call must find the stored id. Equal bytes afterwards show that it did not write a
  // different file.
  const std::string written = read(device_json());
  EXPECT_EQ(gateway::machine_hash(), first);
  EXPECT_TRUE(logged(spdlog::level::info, kStored));
  EXPECT_EQ(read(device_json()), written);
}

struct RewriteCase {
  const char* name;
  std::string before;
  // An empty object where the old content was no JSON object and so had no keys to keep.
  core::Json kept;  // what must remain beside the new device_id
};
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class DeviceJsonRewrite : public DeviceIdentityTest, public ::testing::WithParamInterface<RewriteCase> {};

// Starts from a device.json without a usable id. With no system source present, machine_hash must
// generate one, put it into the file and leave the other keys alone.
TEST_P(DeviceJsonRewrite, UnusableStoredIdIsReplacedKeepingOtherKeys) {
  const RewriteCase& c = GetParam();
  write(device_json(), c.before);
  const std::string id = gateway::machine_hash();
  EXPECT_TRUE(std::regex_match(id, kLowerUuidV4)) << id;
  // The new id is random, so the expected object can only be completed once it is known.
  core::Json expected = c.kept;
  expected["device_id"] = id;
  EXPECT_EQ(core::Json::parse(read(device_json())), expected);
  // A second call must read back the id just written instead of generating another.
  EXPECT_EQ(gateway::machine_hash(), id);
}

// An id is unusable when it is empty, not a string or absent. For {"device_id":42,"n":[1]} the
// number is replaced and n stays. A list or text that is not JSON gives way to an object holding
// only device_id.
INSTANTIATE_TEST_SUITE_P(
    Stored, DeviceJsonRewrite,
    ::testing::Values(RewriteCase{"empty_id_beside_other_key", R"({"device_id":"","other":"x"})", {{"other", "x"}}},
                      RewriteCase{"id_not_a_string", R"({"device_id":42,"n":[1]})", {{"n", {1}}}},
                      RewriteCase{"missing_key", R"({"a":true})", {{"a", true}}},
                      RewriteCase{"json_list", "[1,2]", core::Json::object()},
                      RewriteCase{"not_json", "device_id=abc", core::Json::object()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceIdentityTest, ReplacedDeviceJsonKeepsItsMode) {
  write(device_json(), R"({"device_id":""})");
  // 0640 differs from the 0600 of a newly made file, so the check below can tell a kept mode from
  // a fresh one.
  fs::permissions(device_json(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  gateway::machine_hash();
  EXPECT_EQ(fs::status(device_json()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(DeviceIdentityTest, CommandAnswersTheIdentifierAsAString) {
  write(gateway::device_identity_sources().machine_id, "abc123\n");
  // The answer is a bare JSON string, trimmed like the file's content, and not an object around
  // it.
  EXPECT_EQ(gateway::cmd_get_machine_hash(core::Invocation{}), core::Json("abc123"));
}

// ---- the device name ----

struct NameCase {
  const char* name;
  std::optional<std::string> hostname_file;
  // Run by /bin/sh through hostname_script, so it may hold several commands and an exit code.
  std::optional<std::string> script;  // body of the hostname program; none: no program
  std::string expected;
  // A name that was found is logged as info, the fallback as a warning.
  spdlog::level::level_enum level;
  std::string log_line;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class DeviceNameSources : public DeviceIdentityTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DeviceNameSources, FallsBackInOrder) {
  const NameCase& c = GetParam();
  if (c.hostname_file) write(gateway::device_identity_sources().hostname_file, *c.hostname_file);
  if (c.script) hostname_script(*c.script);
  auto s = gateway::device_identity_sources();
  // Half a second is far below the five seconds that program_hangs sleeps, so that case ends by
  // the timeout and not by the program's exit.
  s.hostname_timeout = std::chrono::milliseconds(500);
  // device_identity_sources() gave a copy to change; the new timeout counts only once it is set
  // again.
  gateway::set_device_identity_sources(s);

  EXPECT_EQ(gateway::device_name(), c.expected);
  EXPECT_TRUE(logged(c.level, c.log_line)) << c.log_line;
  // The command works out the name anew and must reach the same answer, so the program cases run
  // their script a second time.
  EXPECT_EQ(gateway::cmd_get_device_name(core::Invocation{}), core::Json(c.expected));
}

const std::string kNoName = "device_name: unable to determine hostname";

// The file wins over the program: etc_hostname_trimmed has both and answers "desk-01", not
// "other". A blank file counts as none, and in blank_file_then_program the output "  box" with two
// line breaks is trimmed to "box". Output counts only if the program succeeds: program_fails
// prints "name" but exits with 1, which leads to "Unknown Device".
INSTANTIATE_TEST_SUITE_P(
    Sources, DeviceNameSources,
    ::testing::Values(
        NameCase{"etc_hostname_trimmed", " desk-01 \n", "echo other", "desk-01", spdlog::level::info,
                 "device_name: from /etc/hostname = desk-01"},
        NameCase{"program_output_without_newline", std::nullopt, "echo lab-pc", "lab-pc", spdlog::level::info,
                 "device_name: from hostname cmd = lab-pc"},
        NameCase{"blank_file_then_program", "\n", "printf '  box\\n\\n'", "box", spdlog::level::info,
                 "device_name: from hostname cmd = box"},
        NameCase{"program_fails", std::nullopt, "echo name; exit 1", "Unknown Device", spdlog::level::warn, kNoName},
        NameCase{"program_prints_nothing", std::nullopt, "exit 0", "Unknown Device", spdlog::level::warn, kNoName},
        NameCase{"program_missing", std::nullopt, std::nullopt, "Unknown Device", spdlog::level::warn, kNoName},
        NameCase{"program_hangs", std::nullopt, "sleep 5; echo late", "Unknown Device", spdlog::level::warn,
                 kNoName}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceIdentityTest, HostnameProgramIsFoundThroughThePath) {
  hostname_script("echo via-path");
  auto s = gateway::device_identity_sources();
  // A bare name instead of the fixture's absolute path, so it has to be looked up in PATH.
  s.hostname_program = "hostname";
  gateway::set_device_identity_sources(s);
  const char* old = std::getenv("PATH");
  // Copied before setenv, because the pointer from getenv may no longer be valid after the
  // variable changes.
  const std::string saved = old ? old : "";
  setenv("PATH", (root / "bin").c_str(), 1);
  // Only stored here and checked after PATH is back, so a failed check cannot leave the changed
  // PATH to later tests.
  const std::string name = gateway::device_name();
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(name, "via-path");
}

}  // namespace
