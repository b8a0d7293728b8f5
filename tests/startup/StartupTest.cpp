// Startup: the mode each command line opens, and what it asks of the process first.
#include "startup/Module11.h"

#include "support/FakePlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gyrelle {
namespace {

TEST(Startup, RoutesOnTheFirstTwoCharactersInAnyCase) {
    // Only the first two characters decide, so "/saver now" counts as "/s" and "/c:77" as "/c". A
    // leading space or the two non-ASCII bytes shift the slash and give None.
    const struct {
        const char* arguments;
        StartMode mode;
    } cases[] = {
        {"/S", StartMode::Saver},     {"/s", StartMode::Saver},    {"/saver now", StartMode::Saver},
        {"/c:77", StartMode::Dialog}, {"/C 5", StartMode::Dialog}, {"/c", StartMode::Dialog},
        {"-s", StartMode::None},      {"/p 77", StartMode::None},  {"", StartMode::None},
        {"/", StartMode::None},       {" /s", StartMode::None},    {"\xC3\x9F/s", StartMode::None},
    };
    for (const auto& c : cases) {
        Module11 state;
        testing::FakeProcess process;
        process.arguments = c.arguments;
        EXPECT_EQ(startup(state, process), c.mode) << '"' << c.arguments << '"';
        // Startup reports None through its result and does not end the process itself.
        EXPECT_EQ(process.ends, 0);
    }
}

TEST(Startup, SaverZeroesTheMouseMoveCount) {
    Module11 state;
    // Starts from a nonzero count so that the reset can be seen.
    state.mouseMoveCount = 9;
    testing::FakeProcess process;
    process.arguments = "/s";
    startup(state, process);
    EXPECT_EQ(state.mouseMoveCount, 0);
}

TEST(Startup, ARunningCopyMakesTheNextEndAtOnce) {
    for (const char* arguments : {"/s", "/c"}) {
        Module11 state;
        state.mouseMoveCount = 3;
        testing::FakeProcess process;
        process.otherCopyRunning = true;
        process.arguments = arguments;
        EXPECT_EQ(startup(state, process), StartMode::None);
        // The count keeps its 3, so a start that gives way to a running copy must return before
        // the reset.
        EXPECT_EQ(state.mouseMoveCount, 3);
    }
}

// The test names what would open, for the line a platform says when it cannot tell; a run
// that opens nothing asks nothing, so it never stands in a starting saver's way.
TEST(Startup, OnlyACopyThatWouldOpenAWindowAsksForARunningOneNamingIt) {
    const struct {
        const char* arguments;
        std::vector<std::string> asked;
    } cases[] = {
        {"/s", {"saver"}}, {"/S 5", {"saver"}}, {"/c:77", {"settings dialog"}}, {"/p 77", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        Module11 state;
        testing::FakeProcess process;
        process.arguments = c.arguments;
        startup(state, process);
        // Comparing the whole list also catches a second question; for "/p 77" it must stay empty.
        EXPECT_EQ(process.asked, c.asked) << '"' << c.arguments << '"';
    }
}

// A host previewing the saver in its own window must not keep the settings dialog, or the
// full-screen saver, from opening; should its window be gone, the saver counts again.
TEST(Startup, ASaverInAHostsWindowIsTheHostsToCount) {
    for (const bool otherCopyRunning : {false, true}) {
        Module11 state;
        state.mouseMoveCount = 3;
        testing::FakeProcess process;
        process.arguments = "/s";
        process.hostWindow = true;
        process.otherCopyRunning = otherCopyRunning;
        EXPECT_EQ(startup(state, process), StartMode::HostedSaver);
        EXPECT_EQ(state.mouseMoveCount, 0);
        EXPECT_TRUE(process.asked.empty());
        EXPECT_EQ(hostedSaverMayRunFullScreen(process), !otherCopyRunning);
        EXPECT_EQ(process.asked, std::vector<std::string>{"saver"});
    }
    testing::FakeProcess dialog;
    dialog.arguments = "/c";
    dialog.hostWindow = true;
    Module11 state;
    EXPECT_EQ(startup(state, dialog), StartMode::Dialog);
    EXPECT_EQ(dialog.asked, std::vector<std::string>{"settings dialog"});
}

} // namespace
} // namespace gyrelle
