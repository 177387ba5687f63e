/*
 * Owns the single active presenter in a function-local static, created on first use and shared by
 * the functions below.
 */
#include "platform/presenter.h"

#include "platform/clock.h"
#include "platform/terminal_presenter.h"

namespace oak {
namespace {

std::unique_ptr<Presenter>& Active() {
    static std::unique_ptr<Presenter> active;
    return active;
}

} // namespace

bool Presenter::EscapeWithin(int milliseconds) {
    SystemClock().Sleep(milliseconds);
    return false;
}

Presenter& ActivePresenter() {
    if (!Active()) Active() = StartTerminalPresenter();
    return *Active();
}

void InstallPresenter(std::unique_ptr<Presenter> presenter) {
    // Assigning alone would destroy the old presenter without calling its Shutdown.
    ShutdownPresenter();
    Active() = std::move(presenter);
}

void ShutdownPresenter() {
    if (Active()) {
        Active()->Shutdown();
        Active().reset();
    }
}

void RestoreTerminal() {
    if (Active()) Active()->Shutdown();
}

} // namespace oak
