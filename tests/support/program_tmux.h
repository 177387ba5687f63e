#pragma once

// The real oakleaf binary in a private tmux session over a temporary store, for
// tests that drive it as the store manager would. Every wait polls the pane for
// up to a minute, long enough for a slow, busy machine.
//
//   class BreadTmuxTest : public oak::test::ProgramTmuxTest {};
//   TEST_F(BreadTmuxTest, Something) {
//       StartProgram();                                 // TIPS=1: no tip first
//       ASSERT_TRUE(Shows("Weekly Report")) << Pane();
//       ASSERT_TRUE(SendUntilShown("Left Left Enter", "Bread Types")) << Pane();
//       ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << Pane();
//   }

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_store.h"
#include "support/tmux_session.h"

namespace oak::test {

// Today on this machine as YYMMDD: the date the program's real clock gives.
std::string LocalTodayYYMMDD();

class ProgramTmuxTest : public ::testing::Test {
protected:
    // Skips the test without tmux; the binary and its resource file must be built.
    void SetUp() override;

    std::string Pane() const { return tmux->Screen(); }
    // Polls the pane until shown(pane) holds; false when it has not within a minute.
    bool PollPane(const std::function<bool(const std::string&)>& shown) const;
    bool Shows(const std::string& text) const;
    bool Gone(const std::string& text) const;
    void Send(const std::string& keys) const { tmux->Press(keys); }
    bool SendUntilShown(const std::string& keys, const std::string& text) const;
    bool SendUntilGone(const std::string& keys, const std::string& text) const;

    // Starts the program in the store from the session's shell, which prints
    // marker, '-' and the exit status when it ends. tips is the value of TIPS,
    // empty for none.
    void StartProgram(const std::string& tips = "1", const std::string& marker = "oak-ended") const;

    TempStore store;
    std::string binary;
    std::unique_ptr<TmuxSession> tmux;
};

} // namespace oak::test
