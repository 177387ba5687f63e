// Two workstations on one store: two instances of the real program, each in a
// process of its own on a headless screen, opening the same table screen and
// saving it in an order the test sets. Neither overwrites the other's change
// without saying so.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/workstation.h"
#include "support/workstation_store.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

class WorkstationsTest : public test::WorkstationStoreTest {
protected:
    void SetUp() override { WriteStore(Breads); }

    std::string BreadsWith(const std::map<int, std::string>& renamed) const {
        std::map<int, std::string> names = Breads;
        for (const auto& [bread, name] : renamed)
            names[bread] = name;
        return fixtures::BreadTypesBytes(names);
    }

    const std::map<int, std::string> Breads{{1, "White"}, {2, "Wheat"}, {3, "Rye"}};
};

// From the Reports menu, where the program starts: Tables, Bread Types.
void OpenBreadTypes(test::Workstation& station) {
    test::OpenMenuItem(station, 2, 0);
}

// The screen opens on bread 1; the selection stays on the renamed bread.
void RenameBread(test::Workstation& station, int from, int bread, const std::string& name) {
    for (int n = from; n < bread; ++n)
        station.Press(Key::Down);
    station.Press(Key::AltE, Key::CtrlHome);
    station.Keys(name);
    station.Press(Key::AltO);
}

constexpr const char* Question = "Another workstation:";

// Both open Bread Types; A renames bread 1 and leaves; B, opened before A
// saved, renames bread 2 and leaves: both names are kept, nobody is asked.
TEST_F(WorkstationsTest, ChangesToDifferentBreadsAreBothKept) {
    test::Workstation a, b;
    OpenBreadTypes(a);
    a.Pause();
    RenameBread(a, 1, 1, "Sourdough");
    a.Press(Key::AltX);
    OpenBreadTypes(b);
    b.Pause();
    RenameBread(b, 1, 2, "Multigrain");
    b.Press(Key::AltX);

    a.Start();
    b.Start();
    ASSERT_TRUE(a.WaitPaused());
    ASSERT_TRUE(b.WaitPaused());
    a.Continue();
    EXPECT_EQ(a.Finish(), 0);
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), BreadsWith({{1, "Sourdough"}}));
    b.Continue();
    EXPECT_EQ(b.Finish(), 0);

    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), BreadsWith({{1, "Sourdough"}, {2, "Multigrain"}}));
    EXPECT_FALSE(a.Showed(Question));
    EXPECT_FALSE(b.Showed(Question));
}

// Both rename bread 1: the second to leave is asked, with both names shown,
// and its answer decides; its change to bread 3 is kept either way.
TEST_F(WorkstationsTest, TheSameBreadChangedOnBothIsAskedAbout) {
    struct Case {
        const char* label;
        char answer;
        std::string bread1;
    };
    const Case cases[] = {{"yes keeps mine", 'y', "Brioche"},
                          {"no keeps theirs", 'n', "Sourdough"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Write("BREAD/Breads.DAT", fixtures::BreadTypesBytes(Breads));
        test::Workstation a, b;
        OpenBreadTypes(a);
        a.Pause();
        RenameBread(a, 1, 1, "Sourdough");
        a.Press(Key::AltX);
        OpenBreadTypes(b);
        b.Pause();
        RenameBread(b, 1, 1, "Brioche");
        RenameBread(b, 1, 3, "Pumpernickel");
        b.Press(Key::AltX, c.answer);

        a.Start();
        b.Start();
        ASSERT_TRUE(a.WaitPaused());
        ASSERT_TRUE(b.WaitPaused());
        a.Continue();
        EXPECT_EQ(a.Finish(), 0);
        b.Continue();
        EXPECT_EQ(b.Finish(), 0);

        EXPECT_TRUE(b.Showed("Another workstation: Sourdough 1"));
        EXPECT_TRUE(b.Showed("Keep yours, Brioche 1?"));
        EXPECT_EQ(store.Read("BREAD/Breads.DAT"), BreadsWith({{1, c.bread1}, {3, "Pumpernickel"}}));
    }
}

// Both save at the same moment: each finds the other's change, whichever
// gets the file first.
TEST_F(WorkstationsTest, SavingAtTheSameMomentLosesNeitherChange) {
    std::map<int, std::string> names;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const std::string nameA = "Round " + std::to_string(round) + " A";
        const std::string nameB = "Round " + std::to_string(round) + " B";
        test::Workstation a, b;
        OpenBreadTypes(a);
        a.Pause();
        RenameBread(a, 1, 1, nameA);
        a.Pause();
        a.Press(Key::AltX);
        OpenBreadTypes(b);
        b.Pause();
        RenameBread(b, 1, 2, nameB);
        b.Pause();
        b.Press(Key::AltX);

        a.Start();
        b.Start();
        for (test::Workstation* station : {&a, &b})
            ASSERT_TRUE(station->WaitPaused());
        a.Continue();
        b.Continue();
        for (test::Workstation* station : {&a, &b})
            ASSERT_TRUE(station->WaitPaused());
        a.Continue();
        b.Continue();
        EXPECT_EQ(a.Finish(), 0);
        EXPECT_EQ(b.Finish(), 0);
        names[1] = nameA;
        names[2] = nameB;
        EXPECT_EQ(store.Read("BREAD/Breads.DAT"), BreadsWith(names));
        EXPECT_FALSE(a.Showed(Question));
        EXPECT_FALSE(b.Showed(Question));
    }
}

// A list keyed by group number: A adds a group, B deletes one; the list holds
// the one added and not the one deleted.
TEST_F(WorkstationsTest, AGroupAddedAndAnotherDeletedAreBothKept) {
    ASSERT_EQ(store.Read("DATA/MGroups.DAT"), fixtures::Int16ListBytes({1, 6}));
    test::Workstation a, b;
    // Tables, Meat Sales Groups (its third item).
    for (test::Workstation* station : {&a, &b}) {
        test::OpenMenuItem(*station, 2, 2);
        station->Pause();
    }
    // A adds Salads, group 2 (the third name the drop-down offers).
    a.Press(Key::AltA, Key::Space, Key::Down, Key::Down, Key::Enter, Key::AltO, Key::AltX);
    // B deletes the first line, group 1.
    b.Press(Key::AltD, Key::AltX);

    a.Start();
    b.Start();
    ASSERT_TRUE(a.WaitPaused());
    ASSERT_TRUE(b.WaitPaused());
    a.Continue();
    EXPECT_EQ(a.Finish(), 0);
    b.Continue();
    EXPECT_EQ(b.Finish(), 0);

    EXPECT_EQ(store.Read("DATA/MGroups.DAT"), fixtures::Int16ListBytes({6, 2}));
    EXPECT_FALSE(b.Showed(Question));
}

// Leaving a screen with nobody else's change in between writes exactly what
// the screen always wrote.
TEST_F(WorkstationsTest, WithoutAnotherChangeTheSavedBytesAreTheScreensOwn) {
    test::Workstation a;
    OpenBreadTypes(a);
    RenameBread(a, 1, 2, "Multigrain");
    a.Press(Key::AltX);
    a.Start();
    EXPECT_EQ(a.Finish(), 0);
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), BreadsWith({{2, "Multigrain"}}));
    EXPECT_FALSE(a.Showed(Question));
}

} // namespace
} // namespace oak
