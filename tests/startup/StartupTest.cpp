#include "startup/Module11.h"

#include "support/FakePlatform.h"

#include <gtest/gtest.h>

namespace gyrelle {
namespace {

TEST(Startup, RoutesOnTheFirstTwoCharactersInAnyCase) {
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
        EXPECT_EQ(process.ends, 0);
    }
}

TEST(Startup, SaverZeroesTheMouseMoveCount) {
    Module11 state;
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
        EXPECT_EQ(state.mouseMoveCount, 3);
    }
}

} // namespace
} // namespace gyrelle
