#pragma once
// The confined world of the system-service tests (temporary home, stub programs alone on PATH,
// probe paths and the executable's place in a temporary tree) plus what the update tests share.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/command.h"
#include "core/json.h"
#include "core/runtime.h"
#include "gateway/system/platform.h"
#include "test_env.h"

namespace systest {

class SystemTest : public testenv::SupervisorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes this machine look like `kind` ("deb", "rpm" or "appimage") to the probe.
  void as_machine(const std::string& kind);

  std::filesystem::path probe_dir;
};

// Runs an asynchronous body to its end on the runtime and answers its outcome.
core::Outcome run_async(const core::AsyncBody& body, core::Invocation call);

// The outcome of a synchronous body (its CommandError as the failure).
core::Outcome run_sync(const core::SyncBody& body, core::Invocation call);

}  // namespace systest
