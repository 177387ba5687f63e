/*
 * Turns a failure into a full-screen error block, waits for a key and unwinds the program.
 * TrapException maps an exception to a classic run-time error number through ClassifyException,
 * stores it in the shared Fatal() state and calls FatalError(0); other callers pass a code
 * directly or set a text through FatalWithMessage. FatalError writes the block straight into video
 * memory and leaves by throwing. The state has to be filled before that call, since the lines of
 * the block are built from it.
 */
#include "shell/fatal_error.h"

#include <cstdlib>
#include <cxxabi.h>
#include <ios>
#include <memory>
#include <new>
#include <system_error>
#include <typeinfo>

#include "platform/dos_files.h"
#include "shell/config.h"
#include "shell/extended_memory.h"
#include "storage/data_files.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int BlockAttr = 0x0F;   // bright white on black
constexpr int ProgramAttr = 0x0E; // yellow on black
constexpr int MessageCode = 255;
const std::string ErrorRule = "----------------- ERROR -----------------";
const std::string Rule(41, '-');

// Plain teletype output on the text screen: starts at the top left, wraps at 80
// columns and scrolls at the bottom, as the fatal block is printed before any window.
class PlainConsole {
public:
    PlainConsole() {
        std::uint8_t* video = VideoMemory();
        for (int cell = 0; cell < ScreenRows * ScreenCols; ++cell) {
            video[cell * 2] = ' ';
            video[cell * 2 + 1] = BlockAttr;
        }
    }

    void Print(const std::string& text, int attr = BlockAttr) {
        for (char c : text)
            Put(std::uint8_t(c), attr);
    }

    // A line that filled all 80 columns leaves the wrap pending, so it still ends in
    // one move to the next row.
    void EndLine() { NextRow(); }

    void Line(const std::string& text) {
        Print(text);
        EndLine();
    }

private:
    void Put(std::uint8_t c, int attr) {
        // After a full row col_ stands at 81 and the move waits for the next character, which
        // keeps the cell index inside the row. Row 2, column 1 gives (1 * 80 + 0) * 2 = byte 160.
        if (col_ > ScreenCols) NextRow();
        std::uint8_t* cell = VideoMemory() + ((row_ - 1) * ScreenCols + (col_ - 1)) * 2;
        cell[0] = c;
        cell[1] = std::uint8_t(attr);
        ++col_;
    }

    void NextRow() {
        col_ = 1;
        if (row_ < ScreenRows) {
            ++row_;
            return;
        }
        std::uint8_t* video = VideoMemory();
        const int rowBytes = ScreenCols * 2;
        // The copy runs upwards in memory with its source one row ahead, so no byte is overwritten
        // before it has been read.
        for (int i = 0; i < (ScreenRows - 1) * rowBytes; ++i)
            video[i] = video[i + rowBytes];
        for (int i = (ScreenRows - 1) * rowBytes; i < ScreenRows * rowBytes; i += 2) {
            video[i] = ' ';
            video[i + 1] = BlockAttr;
        }
    }

    int row_ = 1;
    int col_ = 1;
};

// A number as the program prints it on the screen: a blank for the plus sign, one
// trailing blank.
std::string ScreenNumber(long long value) {
    // 53 becomes " 53 " and -1 becomes "-1 ", so the message reads "Error 53 at PC-" without
    // further spacing.
    return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer, hence std::free as the deleter. When it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string Where(const std::exception& error) {
    // typeid on a reference to a polymorphic class gives the dynamic type, so the name is that of
    // the class thrown even when it was caught as a base.
    return TypeName(typeid(error)) + ": " + error.what();
}

} // namespace

FatalState& Fatal() {
    static FatalState state;
    return state;
}

// The base is initialised before the members, so where_ is still whole when the message is built
// and is moved from only afterwards.
RunTimeError::RunTimeError(int number_, std::string where_)
    : std::runtime_error("run-time error " + std::to_string(number_) + " at " + where_),
      number(number_), where(std::move(where_)) {}

std::vector<std::string> FatalMessageLines(int code) {
    switch (code) {
    case 0:
        return {"Error" + ScreenNumber(Fatal().ErrorNumber) + " at PC-" + Fatal().ErrorLocation};
    case 6:
        return {"Wrong file version", "This program will only work with Version 6 files!"};
    case 9:
        return {"Error Opening File!"};
    case 15:
        switch (XmsLastErrorCode()) {
        case XmsError::TooManyBlocks:
            return {"Too many XMS Handles!"};
        case XmsError::OddElementSize:
            return {"Even Dimension required!"};
        case XmsError::NotEnoughMemory:
            return {"Out of *XMS* Memory!"};
        default:
            return {};
        }
    case MessageCode:
        return {Fatal().FatalMessage};
    default:
        return {};
    }
}

void FatalError(int code) {
    FatalState& state = Fatal();
    // A second fatal error raised while the block is on show, for instance during the key wait,
    // ends the program without drawing another block.
    if (state.Showing) throw ProgramEnd{};
    state.Showing = true;
    // Clears Showing on every way out of the function, the throws included.
    struct ShowingEnds {
        FatalState& state;
        ~ShowingEnds() { state.Showing = false; }
    } showingEnds{state};
    // A run-time error raised with number 255 arrives here as code 0 through TrapException. The
    // switch makes the block print FatalMessage instead of an error number and location.
    if (code == 0 && state.ErrorNumber == MessageCode) code = MessageCode;

    PlainConsole console;
    console.Line(ErrorRule);
    console.Print("Occured in:");
    console.Print(ProgramName + " -- Version " + ProgramVersion, ProgramAttr);
    console.EndLine();
    for (const std::string& line : FatalMessageLines(code))
        console.Line(line);
    if (!state.ErrorDetails.empty()) console.Line("Details: " + state.ErrorDetails);
    if (!state.ErrorReason.empty()) console.Line("Reason: " + state.ErrorReason);
    console.Line(Rule);
    const std::string& files = OpenFileList();
    if (!files.empty()) {
        console.Line("Currently Open Files:");
        // Each name follows a bar. With "|A.DAT|B.DAT", start 0 and next 6 print the 5 characters
        // "A.DAT"; then start is 6, no bar follows, and the rest, "B.DAT", is printed.
        std::size_t start = files.find('|');
        while (start != std::string::npos) {
            const std::size_t next = files.find('|', start + 1);
            console.Line(files.substr(start + 1, next == std::string::npos ? std::string::npos
                                                                           : next - start - 1));
            start = next;
        }
        console.Line(Rule);
    }
    if (!state.UnsavedTables.empty()) {
        for (const std::string& table : state.UnsavedTables)
            console.Line("NOT SAVED: the changes to " + table);
        console.Line(Rule);
    }
    try {
        GetKey();
    } catch (...) {
        // Records in the state that the key wait failed, then lets that exception go on in place
        // of ProgramEnd.
        state.KeyWaitFailed = true;
        throw;
    }
    throw ProgramEnd{};
}

void FatalWithMessage(const std::string& message) {
    Fatal().FatalMessage = message;
    FatalError(MessageCode);
}

// Handlers are tried in order, so derived classes stand before their bases: ios_base::failure is
// itself a system_error and would otherwise take a number mapped from its code instead of 57. The
// std::exception handler has to stay behind all the named ones.
TrappedError ClassifyException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const RunTimeError& e) {
        return {e.number, e.where};
    } catch (const dos::DosIoError& e) {
        return {e.number, Where(e)};
    } catch (const std::ios_base::failure& e) {
        return {57, Where(e)};
    } catch (const std::system_error& e) {
        // Only codes of these two categories are host error numbers that can be mapped; a value
        // from another category means something else and becomes 5.
        const bool hostError = e.code().category() == std::generic_category() ||
                               e.code().category() == std::system_category();
        return {hostError ? dos::ErrorNumberFor(e.code().value()) : 5, Where(e)};
    } catch (const std::out_of_range& e) {
        return {9, Where(e)};
    } catch (const std::length_error& e) {
        return {14, Where(e)};
    } catch (const std::overflow_error& e) {
        return {6, Where(e)};
    } catch (const std::underflow_error& e) {
        return {6, Where(e)};
    } catch (const std::range_error& e) {
        return {6, Where(e)};
    } catch (const std::bad_alloc& e) {
        return {7, Where(e)};
    } catch (const std::exception& e) {
        return {5, Where(e)};
    } catch (...) {
        return {5, "unknown exception"};
    }
}

void TrapException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ProgramEnd&) {
        // ProgramEnd is the orderly end after a block was shown. Without this handler it would be
        // classified as error 5, "unknown exception", and shown as a new failure.
        throw;
    } catch (...) {
    }
    const TrappedError trapped = ClassifyException(error);
    Fatal().ErrorNumber = trapped.number;
    Fatal().ErrorLocation = trapped.where;
    FatalError(0);
}

} // namespace oak
