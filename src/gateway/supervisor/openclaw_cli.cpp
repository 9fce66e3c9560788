/*
 * Runs an openclaw program through run_command, with its path as the first argument, the caller's
 * arguments after it, and an environment derived from that path.
 */
#include "gateway/supervisor/openclaw_cli.h"

#include "gateway/supervisor/child_env.h"

namespace gateway {

core::Result<RunResult> run_openclaw(const std::filesystem::path& program,
                                     const std::vector<std::string>& args, std::chrono::seconds timeout) {
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_command(argv, {.timeout = timeout, .env = env_with_bin_dir(program)});
}

}  // namespace gateway
