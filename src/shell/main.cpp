/*
 * Hands run's status to end_process, so main itself never returns.
 */
#include "shell/logging.h"
#include "shell/run.h"

int main(int argc, char** argv) { shell::end_process(shell::run(argc, argv, shell::default_wiring())); }
