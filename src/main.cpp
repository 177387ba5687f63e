/*
 * Hands the whole run to RunProgram and returns its result as the exit status.
 */
#include "shell/startup.h"

int main() { return oak::RunProgram(); }
