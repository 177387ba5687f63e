#pragma once

#include <stdexcept>
#include <string>

namespace oak {

// Program-wide error state shown by the fatal-error block.
struct FatalState {
    std::string FatalMessage; // text for fatal code 255
    std::string ErrorDetails; // the "Details: " line when not empty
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

// Shows the fatal-error block for code, waits for one key and ends the
// program (by throwing ProgramEnd). Never returns.
[[noreturn]] void FatalError(int code);

// Sets FatalMessage and raises fatal code 255.
[[noreturn]] void FatalWithMessage(const std::string& message);

} // namespace oak
