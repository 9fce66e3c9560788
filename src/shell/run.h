#pragma once
// The application's start-up: logs, panic hook, single instance, assembly, context, event loop.
#include "shell/wiring.h"

namespace shell {

// Recognises "--automation" (WebDriver control of the web view); other arguments are ignored.
host::RunOptions parse_arguments(int argc, char** argv);

// Runs the application; returns only when the event loop ends (with the exit status given to it).
int run(int argc, char** argv, Wiring wiring);

}  // namespace shell
