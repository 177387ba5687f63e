// Count posting on several workstations: instances of the real program, each in a
// process of its own on a headless screen, posting the day and entering counts in an
// order the test sets. A posting is never carried out by two workstations at once,
// and counts of a day posted meanwhile never land in the next day's work files.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "daily/count_posting.h"
#include "fixtures/fixtures.h"
#include "storage/data_files.h"
#include "support/workstation.h"
#include "support/workstation_store.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

namespace fs = std::filesystem;
using fixtures::CountWork;

constexpr const char* Posted = "Posting procedure complete.";
constexpr const char* AlreadyPosted = "Counts already posted for this date!";
constexpr const char* PostedMeanwhile = "The day's counts were posted meanwhile:";

// Marks the workstations leave for the test (outside the store), and waits for them.
class Marks {
public:
    Marks() : folder_(fs::temp_directory_path() / ("oak-postings-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~Marks() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;

    // The mark what + "." + the process's id.
    void Leave(const std::string& what) const {
        std::ofstream(folder_ / (what + "." + std::to_string(::getpid())));
    }
    int Count(const std::string& what) const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with(what + ".")) ++count;
        return count;
    }
    // True once a mark what is there; false after 20 seconds without one.
    bool WaitFor(const std::string& what) const {
        for (int waited = 0; waited < 4000; ++waited) {
            if (Count(what) > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    fs::path folder_;
};

class CountPostingWorkstationsTest : public test::WorkstationStoreTest {
protected:
    void SetUp() override {
        WriteStore({{1, "White"}, {2, "Wheat"}});
        WriteDay();
        // A wait for a lock leaves a mark, and takes a little real time.
        clock->onSleep = [this](int milliseconds) {
            if (milliseconds == OpenRetryWaitMs) marks.Leave("waiting");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
    }
    // Today's counts, not posted yet.
    void WriteDay() const {
        for (const char* work :
             {"Start.~MP", "End.~MP", "Baked.~MP", "T-Out.~MP", "Free.~MP", "261222.BRD"})
            store.Remove(std::string("BREAD/") + work);
        fixtures::WriteCountWork(store.Path(), CountWork::Start, {{1, 1000}, {2, 800}});
        fixtures::WriteCountWork(store.Path(), CountWork::Baked, {{1, 500}});
        fixtures::WriteCountWork(store.Path(), CountWork::End, {{1, 900}, {2, 400}});
    }

    // A posting stops after its journal, before the posted file, leaving the mark
    // "posting", until the test leaves the mark "go".
    void StopPostingsMidway() {
        const PostingFileSteps real = StorePostingFileSteps();
        CountPosting().Files.Write = [this, real](const std::string& name, std::string_view bytes) {
            if (name.ends_with(".BRD")) {
                marks.Leave("posting");
                marks.WaitFor("go");
            }
            real.Write(name, bytes);
        };
    }

    // The store after the fixture's day was posted for today.
    void ExpectTheDayPostedOnce() const {
        EXPECT_EQ(store.Read("BREAD/261222.BRD"),
                  fixtures::PostedCountBytes(fixtures::PostedRecords({
                      {1, 1000, 500, 0, 0, 900},
                      {2, 800, 0, 0, 0, 400},
                  })));
        EXPECT_EQ(store.Read("BREAD/Start.~MP"), fixtures::BreadCountBytes({{1, 900}, {2, 400}}));
        for (const char* gone : {"End.~MP", "Baked.~MP", "T-Out.~MP", "Free.~MP", "CntPost.JNL"})
            EXPECT_FALSE(store.Exists(std::string("BREAD/") + gone)) << gone;
    }

    Marks marks;
};

// From the Reports menu, where the program starts: Bread, n items down, Enter.
void OpenBreadItem(test::Workstation& station, int down) {
    test::OpenMenuItem(station, 4, down);
}

// Bread, Post Bread Counts (the last item): the dialog starts on today.
void OpenPostCounts(test::Workstation& station) {
    test::OpenMenuItem(station, 4, -1);
}

// Post, the notice or warning closed, and the program left (from Bread, the menu
// the posting returns to, Left reaches eXit).
void PostAndLeave(test::Workstation& station) {
    station.Press(Key::AltP, Key::Space, Key::Left, Key::Enter);
}

// A posts and stops midway; B posts the same date meanwhile: B waits for A's
// posting to end and is then told the date is posted. One posting.
TEST_F(CountPostingWorkstationsTest, TwoPostingsOfOneDateAtOnceGiveOnePosting) {
    StopPostingsMidway();
    test::Workstation a, b;
    for (test::Workstation* station : {&a, &b}) {
        OpenPostCounts(*station);
        station->Pause();
        PostAndLeave(*station);
    }
    a.Start();
    b.Start();
    ASSERT_TRUE(a.WaitPaused());
    ASSERT_TRUE(b.WaitPaused());
    a.Continue();
    ASSERT_TRUE(marks.WaitFor("posting"));
    b.Continue();
    const bool bWaited = marks.WaitFor("waiting");
    marks.Leave("go");
    EXPECT_EQ(a.Finish(), 0);
    EXPECT_EQ(b.Finish(), 0);

    EXPECT_TRUE(bWaited) << "B did not wait for A's posting";
    EXPECT_EQ(marks.Count("posting"), 1);
    EXPECT_TRUE(a.Showed(Posted));
    EXPECT_FALSE(a.Showed(AlreadyPosted));
    EXPECT_TRUE(b.Showed(AlreadyPosted));
    EXPECT_FALSE(b.Showed(Posted));
    ExpectTheDayPostedOnce();
}

// B starts while A is in the middle of its posting: B's start leaves A's journal
// alone, without waiting, and A finishes its own posting.
TEST_F(CountPostingWorkstationsTest, AStartDuringAPostingElsewhereLeavesItToItsWorkstation) {
    StopPostingsMidway();
    test::Workstation a, b;
    OpenPostCounts(a);
    PostAndLeave(a);
    b.Press(Key::Right, Key::Right); // from the Reports menu to eXit
    a.Start();
    ASSERT_TRUE(marks.WaitFor("posting"));
    // B must not wait: a wait would last as long as A is held.
    clock->onSleep = [](int milliseconds) {
        if (milliseconds == OpenRetryWaitMs) ::_exit(5);
    };
    b.Start();
    const int bEnded = b.Finish();
    const bool journalLeftAlone = store.Exists("BREAD/CntPost.JNL") &&
                                  !store.Exists("BREAD/261222.BRD") &&
                                  store.Exists("BREAD/End.~MP");
    marks.Leave("go");
    EXPECT_EQ(a.Finish(), 0);

    EXPECT_EQ(bEnded, 0);
    EXPECT_TRUE(journalLeftAlone);
    EXPECT_FALSE(b.Showed("Interrupted count posting completed."));
    EXPECT_TRUE(a.Showed(Posted));
    ExpectTheDayPostedOnce();
}

// A count screen holds edits of the day when B posts it: closing the screen tells
// A and writes nothing, whether the screen's file was there, rewritten or missing.
TEST_F(CountPostingWorkstationsTest, EditsOfADayPostedElsewhereAreNotWrittenIntoTheNextDay) {
    struct Case {
        const char* label;
        int item; // in the Bread menu
        bool entries;
    };
    const Case cases[] = {
        {"starting counts, rewritten by the posting", 0, false},
        {"baked entries, removed by the posting", 1, true},
        {"free entries, no file at all", 3, true},
        {"ending counts, removed by the posting", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteDay();
        test::Workstation a, b;
        OpenBreadItem(a, c.item);
        if (c.entries)
            a.Press(Key::Ins, Key::Tab); // a new entry of White
        else
            a.Press(Key::Enter, Key::CtrlHome); // White's count
        a.Keys("5");
        a.Press(Key::AltO);
        a.Pause();
        a.Press(Key::AltX, Key::Space);
        OpenPostCounts(b);
        PostAndLeave(b);

        a.Start();
        ASSERT_TRUE(a.WaitPaused());
        b.Start();
        EXPECT_EQ(b.Finish(), 0);
        a.Continue();
        EXPECT_EQ(a.Finish(), 0);

        EXPECT_TRUE(b.Showed(Posted));
        EXPECT_TRUE(a.Showed(PostedMeanwhile));
        EXPECT_TRUE(a.Showed("these changes are NOT saved!"));
        ExpectTheDayPostedOnce();
    }
}

// A's screen saves while B's posting is midway: the save waits for the posting and
// then finds the day posted; nothing of A's day is written into the next.
TEST_F(CountPostingWorkstationsTest, ASaveDuringAPostingElsewhereWaitsForItAndIsDropped) {
    StopPostingsMidway();
    test::Workstation a, b;
    OpenBreadItem(a, 4); // Ending Counts
    a.Press(Key::Enter, Key::CtrlHome);
    a.Keys("5");
    a.Press(Key::AltO);
    a.Pause();
    a.Press(Key::AltX, Key::Space);
    OpenPostCounts(b);
    PostAndLeave(b);

    a.Start();
    ASSERT_TRUE(a.WaitPaused());
    b.Start();
    ASSERT_TRUE(marks.WaitFor("posting"));
    a.Continue();
    const bool aWaited = marks.WaitFor("waiting");
    marks.Leave("go");
    EXPECT_EQ(b.Finish(), 0);
    EXPECT_EQ(a.Finish(), 0);

    EXPECT_TRUE(aWaited) << "A's save did not wait for B's posting";
    EXPECT_TRUE(b.Showed(Posted));
    EXPECT_TRUE(a.Showed(PostedMeanwhile));
    ExpectTheDayPostedOnce();
}

} // namespace
} // namespace oak
