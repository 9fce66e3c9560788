/*
 * Builds the confined world of one supervisor test and takes it down again. SetUp makes a
 * temporary tree, remembers the environment and working directory, and then points HOME, PATH, the
 * system paths and the gateway logger at the tree and a capturing sink; TearDown puts the
 * remembered values back and removes the tree. Environment, logger registry and sink belong to the
 * whole process, so two such tests cannot run at once in one process.
 */
#include "test_env.h"

#include <signal.h>
#include <spdlog/sinks/base_sink.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "gateway/supervisor/system_paths.h"

namespace testenv {
namespace {

class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogRecord> records() {
    // base_sink holds this same mutex while it calls sink_it_, which therefore must not lock it
    // again.
    std::lock_guard lock(mutex_);
    return records_;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The payload is a view without a closing NUL that is only good during the call, so it is
    // copied by length.
    records_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}

 private:
  std::vector<LogRecord> records_;
};

// Replaced by each SetUp, which gives every test an empty log; logs() must not be called before
// that.
std::shared_ptr<CaptureSink> sink;

// SetUp overwrites these directly instead of through set_env. A variable added there must be named
// here too, or TearDown will not restore it.
const char* const kManagedEnv[] = {"HOME", "OPENCLAW_HOME", "PATH", "NODE_PATH", "STUB_LOG"};

}  // namespace

void SupervisorTest::SetUp() {
  char tmpl[] = "/tmp/supervisor-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root = tmpl;
  home = root / "home";
  oc_home = root / "oc" / ".openclaw";
  data_dir = home / ".tidaro";
  bin = root / "bin";
  stub_log = root / "stub.log";
  fs::create_directories(home);
  fs::create_directories(bin);

  saved_cwd_ = fs::current_path();
  for (const char* name : kManagedEnv) {
    const char* v = std::getenv(name);
    saved_env_[name] = v ? std::optional<std::string>(v) : std::nullopt;
  }
  for (char** e = environ; e && *e; ++e) {  // scripted stub answers never leak between tests
    std::string kv(*e);
    if (kv.rfind("STUB_", 0) == 0) saved_env_[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
  }
  // A second pass, because unsetenv moves the entries of environ and would upset the loop above.
  for (const auto& [name, value] : saved_env_)
    if (name.rfind("STUB_", 0) == 0) unsetenv(name.c_str());
  setenv("HOME", home.c_str(), 1);
  setenv("OPENCLAW_HOME", (root / "oc").c_str(), 1);
  setenv("PATH", bin.c_str(), 1);
  unsetenv("NODE_PATH");
  setenv("STUB_LOG", stub_log.c_str(), 1);

  gateway::SystemPaths paths;
  paths.self_exe = root / "app" / "bin" / "tidaro";
  paths.fixed_openclaw_paths = {root / "fixed/a/openclaw", root / "fixed/b/openclaw"};
  paths.system_unit_files = {root / "etc/systemd/system/openclaw.service",
                             root / "lib/systemd/system/openclaw.service"};
  gateway::set_system_paths(paths);

  sink = std::make_shared<CaptureSink>();
  // Registering a name that is already taken throws, so an earlier logger has to go first.
  spdlog::drop("tidaro_lib::gateway");
  auto logger = std::make_shared<spdlog::logger>("tidaro_lib::gateway", sink);
  logger->set_level(spdlog::level::trace);
  spdlog::register_logger(logger);
}

void SupervisorTest::TearDown() {
  spdlog::drop("tidaro_lib::gateway");
  gateway::set_system_paths({});
  for (const auto& [name, value] : saved_env_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::error_code ec;
  fs::current_path(saved_cwd_, ec);
  // A test may have taken rights away from root, and without them the tree could not be removed.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root, ec);
}

void SupervisorTest::use_stubs(std::initializer_list<const char*> names) {
  // Throws if the name is already linked in bin.
  for (const char* name : names) fs::create_symlink(fs::path(TIDARO_STUBS_DIR) / name, bin / name);
}

void SupervisorTest::set_env(const std::string& name, std::optional<std::string> value) {
  // Only the first call saves. A later one would store the test's own value as the original.
  if (!saved_env_.count(name)) {
    const char* v = std::getenv(name.c_str());
    saved_env_[name] = v ? std::optional<std::string>(v) : std::nullopt;
  }
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
}

std::vector<std::string> SupervisorTest::stub_calls() const {
  std::vector<std::string> out;
  std::ifstream in(stub_log);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<LogRecord> SupervisorTest::logs() const { return sink->records(); }

bool SupervisorTest::logged(spdlog::level::level_enum level, const std::string& text) const {
  for (const auto& r : logs())
    if (r.level == level && r.text == text) return true;
  return false;
}

void SupervisorTest::write(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string SupervisorTest::read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  // Reads to the end instead of asking for a size, since files in /proc report size 0.
  s << in.rdbuf();
  return s.str();
}

void SupervisorTest::write_script(const fs::path& p, const std::string& body) {
  write(p, "#!/bin/sh\n" + body + "\n");
  fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

Child::Child(const std::vector<std::string>& argv) {
  // Filled before the fork, so the child only has to make plain system calls. The pointers borrow
  // from argv, which outlives the exec.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    execv(args[0], args.data());
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever runs first. Once the child has
  // called exec this call fails harmlessly.
  setpgid(pid_, pid_);
}

Child::~Child() {
  // After a failed fork pid_ is -1. The kill below would then go to pid 1, and waitpid would reap
  // an arbitrary child.
  if (pid_ <= 0) return;
  // The negative pid reaches the whole group, so a sleep started by a shell child ends with it.
  kill(-pid_, SIGKILL);
  kill(pid_, SIGCONT);
  waitpid(pid_, nullptr, 0);
}

bool eventually(const std::function<bool()>& pred) {
  for (int i = 0; i < 1000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // At most 1000 pauses of 10 ms, about ten seconds, come before this. pred runs once more even
  // after it has held, so it must be repeatable and its answer must last.
  return pred();
}

}  // namespace testenv
