#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace oak {

// Program-wide error state shown by the fatal-error block.
struct FatalState {
    std::string FatalMessage; // text for fatal code 255
    std::string ErrorDetails; // the "Details: " line when not empty
    std::string ErrorReason;  // the system's reason for a failed open, shown after it
    // Tables whose screen holds edits not yet written (set by the table screens), named
    // by the block so that an ending program does not drop them silently.
    std::vector<std::string> UnsavedTables;
    int ErrorNumber = 0;        // run-time error number shown for fatal code 0
    std::string ErrorLocation;  // where that error was raised, shown after " at PC-"
    bool Showing = false;       // the block is being shown; a fatal error meanwhile just ends
    bool KeyWaitFailed = false; // the block could not wait for its key (no terminal)
    void Reset() { *this = FatalState{}; }
};
FatalState& Fatal();

// Thrown once the fatal-error block has been shown and its key read: the
// program is ending and only the top level catches it.
struct ProgramEnd {
    int exitStatus = 1;
};

// A classic run-time error raised deliberately (number 255 after setting
// FatalMessage is the usual way to end with a message from deep inside).
class RunTimeError : public std::runtime_error {
public:
    RunTimeError(int number, std::string where);
    int number;
    std::string where;
};

// Ends the program with fatal code: the fatal-error screen that the shell
// installs shows the block and waits for one key (without one, the block's head
// goes to the error output), then ProgramEnd is thrown. Never returns.
[[noreturn]] void FatalError(int code);

// The screen that shows the fatal block for a code; installed at start-up.
using FatalScreenHook = std::function<void(int code)>;
FatalScreenHook& FatalScreen();

// Sets FatalMessage and raises fatal code 255.
[[noreturn]] void FatalWithMessage(const std::string& message);

// The error trap. A run-time error as the trap sees it: its classic number (subscript
// out of range 9, overflow 6, out of memory 7, device I/O 57, illegal function call 5,
// or the number a RunTimeError carries) and the place it was raised.
struct TrappedError {
    int number = 0;
    std::string where;
};
TrappedError ClassifyException(std::exception_ptr error);
// Shows fatal code 0 for error (ProgramEnd passes through unchanged). Never returns.
[[noreturn]] void TrapException(std::exception_ptr error);

// The message lines of the fatal block for code (none for an unknown code).
std::vector<std::string> FatalMessageLines(int code);
// The block down to the rule under its details: the error rule, "Occured in:"
// with the program, the message lines, the details line, the rule. The list of
// open files follows it on the screen.
std::vector<std::string> FatalBlockHead(int code);

} // namespace oak
