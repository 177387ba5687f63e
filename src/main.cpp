/*
 * Without arguments this runs the program itself; otherwise the command line handles them and its
 * result becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "shell/command_line.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    if (argc <= 1) return oak::RunProgram();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return oak::RunCommandLine(args, std::cout, std::cerr, oak::ErrorOutputIsTerminal());
}
