#pragma once

namespace oak {

// Every program-wide state object is reached through ProgramState<T>(): its first
// use registers its Reset, so that ResetProgramState() puts the whole program back
// at its start (tests call it between cases) and no state object can be forgotten.
void RegisterStateReset(void (*reset)());
// Resets every registered state, the most recently registered first.
void ResetProgramState();

template <typename T> T& ProgramState() {
    static T state;
    static const bool registered = (RegisterStateReset([] { state.Reset(); }), true);
    (void)registered;
    return state;
}

} // namespace oak
