#pragma once

// What the real program needs to start in a test, for as long as this object
// lives: the built resource file copied beside the test program, where start-up
// looks for it, and TIPS as given ("1" goes straight into the menu with the
// Reports group open; empty unsets it, so that the tip of the day comes first).
//
//   test::TempStore store;
//   test::HeadlessScreen screen;
//   test::ProgramStartUp program;     // TIPS=1
//   screen.Press(Key::AltX);
//   EXPECT_EQ(RunProgram(), 0);

#include <string>

namespace oak::test {

class ProgramStartUp {
public:
    explicit ProgramStartUp(const std::string& tips = "1");
    ~ProgramStartUp();
    ProgramStartUp(const ProgramStartUp&) = delete;
    ProgramStartUp& operator=(const ProgramStartUp&) = delete;

private:
    std::string resourceCopy_;
};

} // namespace oak::test
