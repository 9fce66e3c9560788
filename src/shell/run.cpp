#include "shell/run.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/home_dir.h"
#include "host/tray.h"
#include "shell/close_handler.h"
#include "shell/cloud_url.h"
#include "shell/command_table.h"
#include "shell/daily_file_sink.h"
#include "shell/log.h"
#include "shell/log_format.h"
#include "shell/log_paths.h"
#include "shell/logging.h"
#include "shell/page_extensions.h"
#include "shell/page_policy.h"
#include "shell/panic.h"
#include "shell/single_instance.h"
#include "shell/startup_context.h"
#include "shell/tray_menu.h"

namespace shell {
namespace {

std::optional<std::string_view> env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

host::RunOptions parse_arguments(int argc, char** argv) {
  host::RunOptions options;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  return options;
}

int run(int argc, char** argv, Wiring wiring) {
  const auto options = parse_arguments(argc, argv);

  // 1. The log directory.
  const auto log_dir = log_directory(core::home_dir());
  create_log_directory(log_dir);

  // 2. The daily file, written by the logging pipeline's background thread.
  std::shared_ptr<UtcDailyFileSink> file_sink;
  try {
    file_sink = std::make_shared<UtcDailyFileSink>(log_dir, "tidaro.log");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot open the log file in %s: %s\n", log_dir.c_str(), e.what());
    return 1;
  }

  // 3. The panic hook.
  install_panic_hook(log_dir);

  // 4. Logging: standard output (coloured on a terminal), then the daily file (never coloured),
  //    under the level filter.
  init_logging({{{std::make_shared<spdlog::sinks::stdout_sink_mt>(),
                  colour_enabled(std::getenv("NO_COLOR"), ::isatty(STDOUT_FILENO) == 1)},
                 {file_sink, false}},
                build_log_filter(env(kLogFilterEnv))});

  // 5.
  log()->info("Starting Tidaro...");

  // 6. The newest instance wins.
  ensure_single_instance(wiring.kill_legacy_gateway_processes);

  // 7. Assembly.
  // The cloud URL of this run: the HTTP plug-in and its grants are limited to its origin.
  const std::string cloud = cloud_base_url(std::getenv("TIDARO_API"));
  const std::string cloud_origin = url_origin(cloud).value_or(cloud);
  host::Builder builder;
  if (wiring.register_module) wiring.register_module(builder);
  if (wiring.plugins)
    for (auto& plugin : wiring.plugins(cloud_origin)) builder.plugin(std::move(plugin));
  // Closing hides to the tray only while a tray is shown; otherwise it minimises.
  auto tray = std::make_shared<TrayPresence>();
  builder.commands(build_command_table(wiring))
      .on_window_event(make_close_handler([tray] { return tray->shown(); }))
      .setup(make_setup_hook(host::build_tray, wiring.startup_browser_check, tray))
      .page_values(core::Json{{"cloudBaseUrl", cloud}});

  // 8. The application context, on a start-up thread with a large stack.
  auto context = build_context_or_exit([&] { return wiring.generate_context(cloud_origin); });
  host::RunOptions run_options = options;
  run_options.content_security_policy = page_policy(context.page.scheme, cloud_origin);
  if (const auto extensions = page_extensions_directory()) run_options.web_extensions_directory = extensions->string();
  builder.options(std::move(run_options));

  // 9. The event loop; a failure to build or run the application is a panic.
  try {
    return builder.run(std::move(context));
  } catch (...) {
    report_exception(std::current_exception(), "building or running the application");
    return 101;
  }
}

}  // namespace shell
