#pragma once
// A confined world for one test: temporary HOME and OPENCLAW_HOME, a PATH holding only the stub
// tools the test asks for, system paths pointed into the temporary tree, and the gateway log
// captured.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace testenv {

struct LogRecord {
  spdlog::level::level_enum level;
  std::string text;
};

class SupervisorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Links the named stubs of tests/stubs into the PATH directory.
  void use_stubs(std::initializer_list<const char*> names);
  // Sets (or with nullopt unsets) an environment variable for the rest of the test.
  void set_env(const std::string& name, std::optional<std::string> value);
  // The stub calls so far, one "name args" line each.
  std::vector<std::string> stub_calls() const;
  // The gateway log lines so far.
  std::vector<LogRecord> logs() const;
  bool logged(spdlog::level::level_enum level, const std::string& text) const;

 public:
  // Helpers for files.
  static void write(const fs::path& p, const std::string& content);
  static std::string read(const fs::path& p);
  // An executable shell script.
  static void write_script(const fs::path& p, const std::string& body);

 protected:
  fs::path root;      // the temporary tree
  fs::path home;      // HOME
  fs::path oc_home;   // the OpenClaw home (OPENCLAW_HOME/.openclaw)
  fs::path data_dir;  // HOME/.tidaro
  fs::path bin;       // the only PATH entry
  fs::path stub_log;

 private:
  std::map<std::string, std::optional<std::string>> saved_env_;
  fs::path saved_cwd_;
};

// A child that the test started and ends itself.
class Child {
 public:
  // Runs argv (absolute program path) in a process group of its own.
  explicit Child(const std::vector<std::string>& argv);
  ~Child();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// Waits (up to a generous bound) until pred() holds; answers pred().
bool eventually(const std::function<bool()>& pred);

}  // namespace testenv
