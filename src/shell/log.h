#pragma once
// Logging of the shell itself: target "tidaro_lib". init_logging registers that logger (also the
// process-wide default); before that lines go to a stand-in logger on standard output.
#include <spdlog/spdlog.h>

#include <memory>

namespace shell {

std::shared_ptr<spdlog::logger> log();

}  // namespace shell
