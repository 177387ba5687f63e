#pragma once

#include <memory>

#include "platform/presenter.h"

namespace oak {

// The presenter of a run from the command line: it shows nothing and has no keyboard,
// so the terminal is never taken. A key wait means the program asked the user something
// that no one can answer; it raises NoKeyboardError.
class NoKeyboardError : public PresenterError {
public:
    NoKeyboardError() : PresenterError("a key was asked for, but there is no screen") {}
};

std::unique_ptr<Presenter> StartNoScreenPresenter();

} // namespace oak
