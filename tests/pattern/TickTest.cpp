// One timer tick: when it clears, the order of its calls, its draws and the quit.
#include "pattern/Tick.h"

#include "pattern/ClockRandomSource.h"
#include "support/FakePlatform.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace gyrelle {
namespace {

using namespace gyrelle::testing;
using Op = RecordingSurface::Op;

// Runs ticks against a recording surface and fake cursor and process, then reads back what each
// tick did. The pattern count is the state that links one tick to the next: a tick gets it by
// reference, clears when it has reached the setting, and leaves it raised by one pattern. The
// schedule and order tests share a fixture with a seeded source; the last two tests script their
// draws to fix a single tick exactly.
struct TickFixture {
    RecordingSurface surface;
    ClockRandomSource random{12345};
    FakeCursor cursor;
    FakeProcess process;
    // Built from the four members above, so it must stay declared after them.
    TickPlatform platform{surface, random, cursor, process};
    std::int64_t patternsDrawn = patternsDrawnAtLoad;

    // The ticks (counted from 1) that cleared the screen.
    std::vector<int> clearingTicks(SettingValue patternsBeforeErase, int ticks) {
        Settings settings = defaultSettings();
        settings.patternsBeforeErase = patternsBeforeErase;
        std::vector<int> cleared;
        for (int tick = 1; tick <= ticks; ++tick) {
            // Forgets the previous tick's calls, so that the count below sees this tick alone;
            // patternsDrawn is kept, as the schedule depends on it.
            surface.calls.clear();
            runTick(platform, settings, patternsDrawn, false);
            if (surface.count(Op::Clear) > 0) {
                cleared.push_back(tick);
            }
        }
        return cleared;
    }
};

TEST(Tick, ClearingScheduleFromAFreshWindow) {
    const std::vector<int> everyTick{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const struct {
        SettingValue patternsBeforeErase;
        std::vector<int> cleared;
    } cases[] = {
        {10.0, {1, 11}}, {1.0, everyTick}, {0.0, everyTick}, {SettingValue{}, everyTick},
        {8.84, {1, 10}}, // a fraction clears once the count reaches 9
    };
    for (const auto& c : cases) {
        // A new fixture puts the count back to its load value, which is what makes tick 1 clear in
        // each case.
        TickFixture f;
        EXPECT_EQ(f.clearingTicks(c.patternsBeforeErase, 12), c.cleared)
            << c.patternsBeforeErase.number();
    }
}

TEST(Tick, HandEditedCountAboveTheLoadValueFirstClearsLater) {
    TickFixture f;
    // The count grows by one a tick and meets 5000 at tick 1000, after 999 patterns, so it starts
    // at 4001. The clear resets it, and tick 1001 does not clear again.
    EXPECT_EQ(f.clearingTicks(5000.0, 1001), (std::vector<int>{1000}));
}

// The operations of one tick in order, each run of segments folded into one LineTo.
std::vector<Op> foldedOrder(const std::vector<RecordingSurface::Call>& calls) {
    std::vector<Op> order;
    for (const auto& call : calls) {
        // Only neighbouring LineTo calls are folded; a second PlotPoint or Clear stays in the list
        // and fails the comparison.
        if (order.empty() || call.op != Op::LineTo || order.back() != Op::LineTo) {
            order.push_back(call.op);
        }
    }
    return order;
}

TEST(Tick, SetsTheScaleFirstThenClearsBeforeDrawing) {
    TickFixture f;
    int clears = 0;
    for (int tick = 1; tick <= 20; ++tick) {
        f.surface.calls.clear();
        runTick(f.platform, defaultSettings(), f.patternsDrawn, false);
        ASSERT_FALSE(f.surface.calls.empty());
        const auto& first = f.surface.calls.front();
        EXPECT_EQ((std::vector{first.a, first.b, first.c, first.d}),
                  (std::vector{-10.0, -10.0, 10.0, 10.0}));
        // Ticks 1 and 11 clear; an inside pattern whose wheel is too big draws nothing.
        const bool clearing = tick % 10 == 1;
        clears += f.surface.count(Op::Clear) > 0 ? 1 : 0;
        std::vector<Op> expected{Op::SetScale};
        if (clearing) {
            expected.push_back(Op::Clear);
        }
        // The drawing is expected only if a point was plotted, so segments without a starting
        // point would still fail.
        if (f.surface.count(Op::PlotPoint) > 0) {
            expected.insert(expected.end(), {Op::PlotPoint, Op::LineTo});
        }
        EXPECT_EQ(foldedOrder(f.surface.calls), expected) << "tick " << tick;
    }
    EXPECT_EQ(clears, 2);
    EXPECT_EQ(f.process.ends, 0);
}

TEST(Tick, TakesNineDrawsAndAdjustsTheTeeth) {
    RecordingSurface surface;
    // Ring floor(0.01 × 300) + 10 = 13 → 18; wheel floor(13 × 0.99) + 10 = 22 → 24.
    ScriptedRandom random({0.9, 0.9, 0.9, 0.9, 0.5, 0.5, 0.01, 0.99, 0.5});
    FakeCursor cursor;
    FakeProcess process;
    // Zero is below the default limit of 10, so this tick draws without clearing.
    std::int64_t patternsDrawn = 0;
    runTick({surface, random, cursor, process}, defaultSettings(), patternsDrawn, false);
    EXPECT_EQ(random.draws(), 9u);
    EXPECT_EQ(patternsDrawn, 1);
    // Outside 18/24 closes after 4 turns: 630 steps.
    EXPECT_EQ(surface.count(Op::PlotPoint) + surface.count(Op::LineTo), 630);
}

TEST(Tick, QuitShowsTheCursorAndEndsWithoutDrawing) {
    RecordingSurface surface;
    ScriptedRandom random; // any draw would throw
    FakeCursor cursor;
    cursor.displayCount = -1; // hidden at load
    FakeProcess process;
    // Lets the fake process look at the cursor at the moment it is ended, which proves that the
    // cursor was shown first.
    process.cursor = &cursor;
    std::int64_t patternsDrawn = patternsDrawnAtLoad; // a clear is due
    runTick({surface, random, cursor, process}, defaultSettings(), patternsDrawn, true);
    // The fake's end returns, so runTick itself has to stop before the clear that is due and
    // before any draw.
    ASSERT_EQ(surface.calls.size(), 1u);
    EXPECT_EQ(surface.calls[0].op, Op::SetScale);
    EXPECT_EQ(process.ends, 1);
    EXPECT_TRUE(process.cursorShownAtEnd);
    EXPECT_EQ(patternsDrawn, patternsDrawnAtLoad);
}

} // namespace
} // namespace gyrelle
