/*
 * Brings every failure to one way out: the fatal block is shown, then ProgramEnd is thrown. A
 * caught exception enters through TrapException, which classifies it, stores number and place in
 * the shared FatalState and raises code 0; FatalWithMessage stores a text and raises 255. The
 * block's lines are built from that state, so it has to be filled before FatalError is called.
 */
#include "runtime/errors.h"

#include <cstdlib>
#include <cxxabi.h>
#include <ios>
#include <iostream>
#include <memory>
#include <new>
#include <system_error>
#include <typeinfo>

#include "platform/dos_files.h"
#include "runtime/extended_memory.h"
#include "runtime/program_names.h"
#include "runtime/program_state.h"

namespace oak {

namespace {

constexpr int MessageCode = 255;
const std::string ErrorRule = "----------------- ERROR -----------------";
const std::string Rule(41, '-');

// A number as the program prints it on the screen: a blank for the plus sign, one
// trailing blank.
std::string ScreenNumber(long long value) {
    // to_string brings its own minus sign: 9 gives " 9 ", -5 gives "-5 ".
    return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter; when it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string Where(const std::exception& error) {
    // typeid on the reference yields the thrown type, so a derived exception is named even when
    // caught as its base.
    return TypeName(typeid(error)) + ": " + error.what();
}

} // namespace

FatalState& Fatal() {
    return ProgramState<FatalState>();
}

// The base is initialized before the members, so where_ is still intact when the text is joined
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

FatalScreenHook& FatalScreen() {
    static FatalScreenHook hook;
    return hook;
}

void FatalError(int code) {
    FatalState& state = Fatal();
    // An error raised while the block is being shown ends the program at once instead of starting
    // a second block.
    if (state.Showing) throw ProgramEnd{};
    state.Showing = true;
    // The destructor clears Showing however the function is left, including by an exception from
    // the screen hook.
    struct ShowingEnds {
        FatalState& state;
        ~ShowingEnds() { state.Showing = false; }
    } showingEnds{state};
    // A RunTimeError with number 255 arrives here from TrapException as code 0; switching to 255
    // shows FatalMessage instead of an error number and place.
    if (code == 0 && state.ErrorNumber == MessageCode) code = MessageCode;
    if (FatalScreen()) {
        FatalScreen()(code);
    } else {
        for (const std::string& line : FatalBlockHead(code))
            std::cerr << line << '\n';
        std::cerr.flush();
    }
    throw ProgramEnd{};
}

std::vector<std::string> FatalBlockHead(int code) {
    std::vector<std::string> lines = {ErrorRule, "Occured in:" + ProgramName + " -- Version " +
                                                     ProgramVersion};
    for (const std::string& line : FatalMessageLines(code))
        lines.push_back(line);
    if (!Fatal().ErrorDetails.empty()) lines.push_back("Details: " + Fatal().ErrorDetails);
    if (!Fatal().ErrorReason.empty()) lines.push_back("Reason: " + Fatal().ErrorReason);
    lines.push_back(Rule);
    return lines;
}

void FatalWithMessage(const std::string& message) {
    Fatal().FatalMessage = message;
    FatalError(MessageCode);
}

// The order of the handlers matters: ios_base::failure derives from system_error, so it must be
// caught first to get 57, and std::exception has to follow all the specific types.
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
        // Only codes of these two categories are translated by ErrorNumberFor; other categories
        // number their errors in their own way and give 5.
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
        // Rethrown as it is, which keeps its exitStatus; classified, it would become error 5.
        throw;
    } catch (...) {
    }
    const TrappedError trapped = ClassifyException(error);
    Fatal().ErrorNumber = trapped.number;
    Fatal().ErrorLocation = trapped.where;
    FatalError(0);
}

} // namespace oak
