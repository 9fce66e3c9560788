#include "lib/run.h"

int main(int argc, char** argv) { return shell::run(argc, argv, shell::default_wiring()); }
