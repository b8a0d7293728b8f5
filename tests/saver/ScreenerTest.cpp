// The saver window `screener` over fakes: its load, ticks, input, displays and end.
#include "saver/Screener.h"

#include "pattern/Tick.h"
#include "settings/SettingsFormat.h"
#include "support/FakePlatform.h"
#include "support/FakeTimer.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace gyrelle {
namespace {

using namespace gyrelle::testing;
using Op = RecordingSurface::Op;

// One pattern's worth of draws: magenta, outside, centred, ring 160, wheel 90, pen 1.8.
const std::vector<double> onePattern{0.9, 0.1, 0.9, 0.9, 0.5, 0.5, 0.5, 0.5, 0.5};

// Only names a folder; the caller creates and removes it. The random number keeps test processes
// running side by side out of each other's settings.
std::filesystem::path uniqueFolder() {
    return std::filesystem::temp_directory_path() /
           ("gyrelle-screener-" + std::to_string(std::random_device{}()));
}

// A saver of its own over fakes, for the cases of a table that each need a fresh one.
struct FreshScreener {
    explicit FreshScreener(const std::filesystem::path& settings)
        : saver{state, {drawn, draws, shown, ends, ticks}, settings} {
        // Lets the fake process note whether the cursor is visible at the moment of the end, which
        // the tests read as cursorShownAtEnd.
        ends.cursor = &shown;
    }

    Module11 state;
    RecordingSurface drawn;
    // Left without a script, so a pattern drawn by mistake throws instead of passing unnoticed.
    ScriptedRandom draws;
    FakeCursor shown;
    FakeProcess ends;
    FakeTimer ticks;
    // Must stay the last member: its initializer uses the state and the fakes above, and members
    // are built in the order they are declared.
    screener saver;
};

// A saver window over fakes, loading from a settings file of its own on the real disk.
class ScreenerTest : public ::testing::Test {
protected:
    ScreenerTest() {
        // Just the folder is made. A test that does not call writeSettings starts with the
        // settings file missing.
        std::filesystem::create_directories(folder);
        process.cursor = &cursor;
    }
    ~ScreenerTest() override {
        // With an error code, a failed removal does not throw; an exception leaving a destructor
        // would end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path settingsPath() const { return folder / "gyrelle.ini"; }

    void writeSettings(const std::string& line) {
        // Binary mode keeps "\r\n" as written on Windows too. The temporary stream closes at the
        // end of the statement, so the line is on file before a later Form_Load reads it.
        std::ofstream(settingsPath(), std::ios::binary) << line;
    }

    std::string readSettings() const {
        std::ifstream in(settingsPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<double> widthsSet() const {
        std::vector<double> widths;
        for (const auto& call : surface.calls) {
            if (call.op == Op::SetDrawWidth) {
                widths.push_back(call.a);
            }
        }
        return widths;
    }

    // Declared before the window because settingsPath() reads it while the window is being
    // constructed; the module and the fakes precede the window for the same reason.
    std::filesystem::path folder = uniqueFolder();
    Module11 module;
    RecordingSurface surface;
    ScriptedRandom random{onePattern};
    FakeCursor cursor;
    FakeProcess process;
    FakeTimer timer;
    screener window{module, {surface, random, cursor, process, timer}, settingsPath()};
};

TEST_F(ScreenerTest, LoadReadsTheFileAndSetsTimerCursorWidthCounterAndSeed) {
    writeSettings("401.959798994975,8,0,5\r\n");
    window.Form_Load();
    EXPECT_EQ(module.settings, (Settings{401.959798994975, 8.0, 0.0, 5.0}));
    // The timer takes whole milliseconds: 401.959798994975 rounds to 402, while the settings above
    // keep the fraction.
    EXPECT_EQ(timer.intervals, (std::vector<int>{402}));
    EXPECT_EQ(cursor.displayCount, -1);
    EXPECT_EQ(widthsSet(), (std::vector<double>{5}));
    EXPECT_EQ(module.patternsDrawn, patternsDrawnAtLoad);
    EXPECT_EQ(random.seeds, 1);
    // Loading seeds the generator but draws nothing from it, so the whole script is left for the
    // first tick.
    EXPECT_EQ(random.draws(), 0u);
    EXPECT_FALSE(window.quitRequested);
}

TEST_F(ScreenerTest, MissingFileWritesTheDefaultsAndRunsOnThem) {
    window.Form_Load();
    EXPECT_EQ(readSettings(), formatSettingsLine(defaultSettings()));
    EXPECT_EQ(timer.intervals, (std::vector<int>{300}));
    EXPECT_EQ(widthsSet(), (std::vector<double>{1}));
}

TEST_F(ScreenerTest, TheFirstTickClearsAndDrawsOnePattern) {
    window.Form_Load();
    window.Timer1_Timer();
    EXPECT_EQ(surface.count(Op::Clear), 1);
    EXPECT_EQ(surface.count(Op::PlotPoint), 1);
    EXPECT_GT(surface.count(Op::LineTo), 0);
    // The script's first draws choose magenta, and the last recorded call must still carry that
    // colour.
    EXPECT_EQ(surface.calls.back().color, (Color{255, 0, 255}));
    EXPECT_EQ(process.ends, 0);
}

// Widths round half to even and are held to 1 through 100, but an unset or zero width makes no
// call at all. Delays are held between 0 and the largest int: -5 and an unset delay give 0, and
// 0.5 rounds to the even 0.
TEST(Screener, HandEditedValuesGiveATimerAndAWidthThePlatformTakes) {
    const struct {
        const char* line;
        int interval;
        std::vector<double> widths;
    } cases[] = {
        {"300,10,0,,", 300, {}}, // unset width stays 1
        {"300,10,0,0", 300, {}},
        {"300,10,0,0.4", 300, {1}},
        {"300,10,0,-7", 300, {1}},
        {"300,10,0,2.5", 300, {2}}, // halves to the even neighbour
        {"300,10,0,3.5", 300, {4}},
        {"300,10,0,4.5", 300, {4}},
        {"300,10,0,4.50001", 300, {5}},
        {"300,10,0,100.4", 300, {100}},
        {"300,10,0,101", 300, {100}},
        {"300,10,0,1000000000000000000000000000000", 300, {100}},
        {"2147483647,10,0,1", 2147483647, {1}},
        {"1000000000000000000000000000000,10,0,1", 2147483647, {1}},
        {"-5,10,0,1", 0, {1}},
        {"0.5,10,0,1", 0, {1}},
        {",10,0,1", 0, {1}},
    };
    for (const auto& c : cases) {
        const auto folder = uniqueFolder();
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "gyrelle.ini", std::ios::binary) << c.line << "\r\n";
        Module11 module;
        RecordingSurface surface;
        ScriptedRandom random;
        FakeCursor cursor;
        FakeProcess process;
        FakeTimer timer;
        screener window{module, {surface, random, cursor, process, timer}, folder / "gyrelle.ini"};
        window.Form_Load();
        EXPECT_EQ(timer.intervals, (std::vector<int>{c.interval})) << c.line;
        std::vector<double> widths;
        // Takes the calls of every kind, not just the width ones, so anything else drawn during
        // the load would fail the comparison as well.
        for (const auto& call : surface.calls) {
            widths.push_back(call.a);
        }
        EXPECT_EQ(widths, c.widths) << c.line;
        std::filesystem::remove_all(folder);
    }
}

// The pointer at `step` pixels right of where it opened.
PointerPosition movedBy(int step) {
    return {100.0 + step, 50.0};
}

TEST_F(ScreenerTest, FiveMovesLeaveItRunningAndTheSixthEndsItAtTheNextTick) {
    window.setPointerBaseline(movedBy(0));
    window.Form_Load();
    for (int move = 1; move <= 5; ++move) {
        window.Form_MouseMove(movedBy(move));
    }
    EXPECT_FALSE(window.quitRequested);
    // This tick uses up the one scripted pattern. The tick after the sixth move must therefore end
    // the program before it draws.
    window.Timer1_Timer();
    EXPECT_EQ(process.ends, 0);

    // Back where the pointer opened, yet it counts: a move is judged against the last position,
    // here 5 pixels right, not against the first.
    window.Form_MouseMove(movedBy(0));
    EXPECT_TRUE(window.quitRequested);
    EXPECT_EQ(process.ends, 0); // only the tick ends it
    window.Timer1_Timer();
    EXPECT_EQ(process.ends, 1);
    EXPECT_TRUE(process.cursorShownAtEnd);
}

TEST_F(ScreenerTest, ClickKeysAndWheelEndItAtTheNextTickWithTheCursorShown) {
    using Handler = void (screener::*)();
    for (Handler input : {&screener::Form_Click, &screener::Form_KeyDown, &screener::Form_KeyPress,
                          &screener::Form_MouseWheel}) {
        FreshScreener fresh(settingsPath());
        screener& saver = fresh.saver;
        saver.Form_Load();
        (saver.*input)();
        EXPECT_TRUE(saver.quitRequested);
        EXPECT_EQ(fresh.ends.ends, 0);
        saver.Timer1_Timer(); // ends before drawing: the empty script would throw
        EXPECT_EQ(fresh.ends.ends, 1);
        EXPECT_TRUE(fresh.ends.cursorShownAtEnd);
        EXPECT_EQ(fresh.shown.displayCount, 0);
    }
}

TEST_F(ScreenerTest, LosingTheActivationEndsItAtOnceAndOnceWithTheCursorShown) {
    window.Form_Load();
    window.App_Deactivate();
    EXPECT_TRUE(window.quitRequested);
    EXPECT_EQ(process.ends, 1); // no tick: every key meanwhile would go to the other window
    EXPECT_TRUE(process.cursorShownAtEnd);
    window.App_Deactivate();
    window.Form_KeyDown();
    window.Timer1_Timer();
    EXPECT_EQ(process.ends, 1);
}

TEST_F(ScreenerTest, OnlyAChangeOfPositionCountsAsAMove) {
    window.setPointerBaseline(movedBy(0));
    window.Form_Load();
    window.Form_MouseMove(movedBy(0)); // the move sent as the window appears
    EXPECT_EQ(module.mouseMoveCount, 0);
    for (int move = 1; move <= 5; ++move) {
        window.Form_MouseMove(movedBy(move));
        window.Form_MouseMove(movedBy(move)); // a re-send at the same place
    }
    // Ten calls, five counted: each re-send matches the position just stored.
    EXPECT_EQ(module.mouseMoveCount, 5);
    window.setPointerBaseline(movedBy(9)); // entering another window there is no move
    window.Form_MouseMove(movedBy(9));
    EXPECT_FALSE(window.quitRequested);
    // Only y differs, 51 against 50, which is enough to make this the sixth move.
    window.Form_MouseMove({movedBy(9).x, 51.0});
    EXPECT_TRUE(window.quitRequested);
}

// The system may move the pointer as the monitors change (a smaller screen leaves it out of
// bounds), and the new windows report it where it is then: no move of the user's.
TEST_F(ScreenerTest, ADisplayChangeTakesThePointersBaselineAgainAndCountsAsNoInput) {
    window.setPointerBaseline(movedBy(0));
    window.Form_Load();
    const Monitor smaller{{0, 0, 1280, 720}, {1280, 720, 1}, true};
    const DisplayLayout layout = window.displaysChanged({&smaller, 1}, movedBy(-20));
    EXPECT_EQ(layout.pictureOn, 0u);
    EXPECT_EQ(layout.picture, (PictureSize{1280, 720, 1}));
    window.Form_MouseMove(movedBy(-20)); // the move sent as the new windows appear
    EXPECT_EQ(module.mouseMoveCount, 0);
    // Counted from the new baseline at -20, these are five moves, one short of the limit.
    for (int move = 1; move <= 5; ++move) {
        window.Form_MouseMove(movedBy(move));
    }
    EXPECT_FALSE(window.quitRequested);
    // Without a position the stored one stays at 5 pixels right, so a report from there adds
    // nothing and the next, at 6, is the sixth move.
    window.displaysChanged({&smaller, 1}, std::nullopt); // the platform cannot tell
    window.Form_MouseMove(movedBy(5));
    EXPECT_FALSE(window.quitRequested) << "the last baseline stands";
    window.Form_MouseMove(movedBy(6));
    EXPECT_TRUE(window.quitRequested);
}

TEST_F(ScreenerTest, WithoutABaselineTheFirstMoveCounts) {
    window.Form_Load();
    // There is no earlier position to compare with, so even the opening position counts.
    window.Form_MouseMove(movedBy(0));
    EXPECT_EQ(module.mouseMoveCount, 1);
}

TEST_F(ScreenerTest, ClosingEndsItAtOnceWithTheCursorShown) {
    window.Form_Load();
    window.Form_Unload();
    EXPECT_EQ(process.ends, 1);
    EXPECT_TRUE(process.cursorShownAtEnd);
    EXPECT_EQ(cursor.displayCount, 0);
}

// A test's end returns, as the real one never does: whatever comes after changes nothing.
TEST_F(ScreenerTest, TheProgramEndsOnceWhateverFollows) {
    // With a delay of 300 the first tick ends the program; with 0 the key down already does. The
    // calls that follow must neither end it again nor show the cursor a second time.
    for (const char* line : {"300,10,0,1\r\n", "0,10,0,1\r\n"}) {
        writeSettings(line);
        FreshScreener fresh(settingsPath());
        screener& saver = fresh.saver;
        saver.Form_Load();
        saver.Form_KeyDown(); // one key: key down, then key press
        saver.Form_KeyPress();
        saver.Timer1_Timer();
        saver.Timer1_Timer();
        saver.Form_Unload();
        EXPECT_EQ(fresh.ends.ends, 1) << line;
        EXPECT_EQ(fresh.shown.displayCount, 0) << line;
        EXPECT_EQ(fresh.draws.draws(), 0u) << line;
    }
}

TEST_F(ScreenerTest, LosingFocusDoesNothing) {
    window.Form_Load();
    const auto callsBefore = surface.calls.size();
    window.Form_LostFocus();
    EXPECT_FALSE(window.quitRequested);
    EXPECT_EQ(surface.calls.size(), callsBefore);
    EXPECT_EQ(cursor.displayCount, -1);
    EXPECT_EQ(process.ends, 0);
}

// A hand-edited delay beyond the dialog's longest must not keep the saver up after input: the
// first request brings the next tick within 2010 ms. Later input does not set the timer
// again, which would put the tick off.
TEST_F(ScreenerTest, AfterInputTheNextTickComesWithinTheDialogsLongestDelay) {
    const struct {
        const char* delay;
        std::vector<int> intervals;
    } cases[] = {
        {"10", {10}},
        {"300", {300}},
        {"2010", {2010}},
        {"2010.4", {2010}},
        {"2011", {2011, 2010}},
        {"60000", {60000, 2010}},
        {"2147483647", {2147483647, 2010}},
    };
    for (const auto& c : cases) {
        writeSettings(std::string(c.delay) + ",10,0,1\r\n");
        FreshScreener fresh(settingsPath());
        screener& saver = fresh.saver;
        saver.Form_Load();
        saver.Form_Click();
        saver.Form_KeyDown();
        saver.Form_MouseMove(movedBy(1));
        EXPECT_EQ(fresh.ticks.intervals, c.intervals) << c.delay;
        EXPECT_EQ(fresh.ends.ends, 0) << c.delay;
        saver.Timer1_Timer();
        EXPECT_EQ(fresh.ends.ends, 1) << c.delay;
    }
}

TEST_F(ScreenerTest, WithALongDelayMovesBelowTheSixthLeaveTheTimerAsItIs) {
    writeSettings("60000,10,0,1\r\n");
    window.setPointerBaseline(movedBy(0));
    window.Form_Load();
    for (int move = 1; move <= 5; ++move) {
        window.Form_MouseMove(movedBy(move));
    }
    window.Form_LostFocus();
    EXPECT_EQ(timer.intervals, (std::vector<int>{60000}));
    window.Form_MouseMove(movedBy(6));
    // The sixth move requests the end, and that request, not the moves before it, shortens the
    // wait from 60000 to 2010.
    EXPECT_EQ(timer.intervals, (std::vector<int>{60000, 2010}));
}

// An interval of 0 means no tick will come to carry out a request, so the sixth move has to end
// the program itself. The five before it still do nothing.
TEST_F(ScreenerTest, WithTheTimerStoppedInputEndsItAtOnce) {
    writeSettings("0,10,0,1\r\n");
    window.Form_Load();
    EXPECT_EQ(timer.intervals, (std::vector<int>{0}));
    for (int move = 1; move <= 5; ++move) {
        window.Form_MouseMove(movedBy(move));
    }
    EXPECT_EQ(process.ends, 0);
    window.Form_MouseMove(movedBy(6));
    EXPECT_EQ(process.ends, 1);
    EXPECT_TRUE(process.cursorShownAtEnd);
}

} // namespace
} // namespace gyrelle
