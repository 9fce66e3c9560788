/*
 * Points the platform probe at two files in the test's tree and undoes that before the base
 * teardown. The two runners let a test call a command body from plain code and get a thrown
 * CommandError back as a failed outcome.
 */
#include "system_test.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <future>

namespace systest {

void SystemTest::SetUp() {
  testenv::SupervisorTest::SetUp();
  probe_dir = root / "usr-bin";
  std::filesystem::create_directories(probe_dir);
  gateway::set_platform_probe_paths({probe_dir / "dpkg", probe_dir / "rpm"});
}

void SystemTest::TearDown() {
  gateway::set_platform_probe_paths({});
  testenv::SupervisorTest::TearDown();
}

// Both files go first, so a second call replaces the earlier kind; "appimage" leaves neither in
// place.
void SystemTest::as_machine(const std::string& kind) {
  std::error_code ec;
  std::filesystem::remove(probe_dir / "dpkg", ec);
  std::filesystem::remove(probe_dir / "rpm", ec);
  if (kind == "deb") write(probe_dir / "dpkg", "");
  if (kind == "rpm") write(probe_dir / "rpm", "");
}

// Blocks on the future, so the arguments the coroutine captured by reference outlive its use of
// them.
core::Outcome run_async(const core::AsyncBody& body, core::Invocation call) {
  std::promise<core::Outcome> done;
  auto task = [&]() -> core::Task<void> {
    try {
      done.set_value(co_await body(std::move(call)));
    } catch (const core::CommandError& e) {
      done.set_value(core::fail(e.what()));
    }
  };
  boost::asio::co_spawn(core::Runtime::get().io(), task(), boost::asio::detached);
  return done.get_future().get();
}

core::Outcome run_sync(const core::SyncBody& body, core::Invocation call) {
  try {
    return body(call);
  } catch (const core::CommandError& e) {
    return core::fail(e.what());
  }
}

}  // namespace systest
