/*
 * Runs the shell with its default wiring and hands the result to end_process().
 */
#include "lib/logging.h"
#include "lib/run.h"

int main(int argc, char** argv) { shell::end_process(shell::run(argc, argv, shell::default_wiring())); }
