/*
 * Output calls do nothing and a key read throws, while the inherited EscapeWithin still sleeps its
 * full time and returns false.
 */
#include "platform/no_screen_presenter.h"

namespace oak {

namespace {

class NoScreenPresenter : public Presenter {
public:
    void Present(const Frame&) override {}
    KeyEvent ReadKey() override { throw NoKeyboardError(); }
    void Bell() override {}
    void Tone(int, int) override {}
    void Shutdown() override {}
};

} // namespace

std::unique_ptr<Presenter> StartNoScreenPresenter() {
    return std::make_unique<NoScreenPresenter>();
}

} // namespace oak
