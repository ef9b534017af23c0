// huecat's entry point: the run's result as the process's exit status.
#include "run.h"

int main(int argc, char** argv) { return static_cast<int>(hue::host::runCommandLine(argc, argv)); }
