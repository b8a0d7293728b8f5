// The render tool's drawing: what the saver's tick draws for the same numbers, teeth as given.
#include "render/Render.h"

#include "pattern/ClockRandomSource.h"
#include "pattern/Teeth.h"
#include "pattern/Tick.h"
#include "support/FakePlatform.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace gyrelle::render {
namespace {

using gyrelle::testing::FakeCursor;
using gyrelle::testing::FakeProcess;
using gyrelle::testing::RecordingSurface;
using gyrelle::testing::ScriptedRandom;
using Op = RecordingSurface::Op;

// The nine draws that make the tick invent `p` (bright colours; teeth that adjustTeeth keeps).
std::vector<double> drawsFor(const PatternParams& p) {
    // A channel of 255 gets a draw in the upper half and one of 0 a draw in the lower half, each
    // far from the middle, so that rounding cannot tip the choice.
    const auto bright = [](int component) { return component == 255 ? 0.75 : 0.25; };
    // Centres run from -4.5 to 4.4 in tenths, 90 slots in all. The added half aims at the middle
    // of a slot: -1.2 is slot 33 and gives 33.5 / 90 = 0.372, which times 90 falls back to 33
    // however the last bits round.
    const auto center = [](double c) { return (std::round((c + 4.5) * 10) + 0.5) / 90; };
    // The order is the order in which the tick asks for its numbers. The wheel's draw is divided
    // by the ring's teeth, so it stays below 1 only while the wheel has fewer than ringTeeth + 10:
    // 18 on a ring of 12 gives 8.5 / 12 = 0.708.
    return {bright(p.red),
            bright(p.green),
            bright(p.blue),
            p.kind == PatternKind::Outside ? 0.75 : 0.25,
            center(p.centerX),
            center(p.centerY),
            (p.ringTeeth - 10 + 0.5) / 300,
            (p.wheelTeeth - 10 + 0.5) / p.ringTeeth,
            (std::round((p.penRatio - 0.3) * 10) + 0.5) / 30};
}

std::string commandLine(const PatternParams& p) {
    // The stream's default six digits are enough for the one-decimal ratios and centres used here,
    // which read back as the same doubles; the strokes are compared exactly, so a longer fraction
    // could differ.
    std::ostringstream line;
    line << "--kind " << (p.kind == PatternKind::Outside ? "outside" : "inside") << " --ring "
         << p.ringTeeth << " --wheel " << p.wheelTeeth << " --pen " << p.penRatio << " --center "
         << p.centerX << ',' << p.centerY << " --color " << p.red << ',' << p.green << ',' << p.blue
         << " --points unused";
    return line.str();
}

RenderOptions optionsFrom(const std::string& line) {
    std::vector<std::string> storage;
    std::istringstream in(line);
    // Words are split at white space alone, without quoting, and the program's name is not among
    // them.
    for (std::string word; in >> word;) {
        storage.push_back(word);
    }
    const Command command = parseCommand({storage.begin(), storage.end()});
    // An ASSERT cannot stand in a function that returns a value, so a refused line is reported
    // here and the test goes on with whatever options came back.
    EXPECT_EQ(command.action, Command::Action::Render) << command.error;
    return command.options;
}

// The point and segments only: what ends up on the screen.
std::vector<RecordingSurface::Call> strokes(const RecordingSurface& surface) {
    std::vector<RecordingSurface::Call> result;
    for (const auto& call : surface.calls) {
        if (call.op == Op::PlotPoint || call.op == Op::LineTo) {
            result.push_back(call);
        }
    }
    return result;
}

void expectSameStrokes(const RecordingSurface& actual, const RecordingSurface& expected) {
    const auto a = strokes(actual);
    const auto e = strokes(expected);
    // The sizes must agree before the loop indexes both lists by the same i. A failed ASSERT
    // leaves only this helper, at the first difference; the calling test continues.
    ASSERT_EQ(a.size(), e.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].op, e[i].op) << "call " << i;
        ASSERT_EQ(a[i].a, e[i].a) << "x of call " << i;
        ASSERT_EQ(a[i].b, e[i].b) << "y of call " << i;
        ASSERT_EQ(a[i].color, e[i].color) << "colour of call " << i;
    }
}

struct TickRun {
    RecordingSurface surface;
    FakeCursor cursor;
    FakeProcess process;
    // Carried from tick to tick, since the erasing depends on how many patterns came before.
    std::int64_t patternsDrawn = patternsDrawnAtLoad;

    void run(RandomSource& random, const Settings& settings, long ticks) {
        const TickPlatform platform{surface, random, cursor, process};
        for (long i = 0; i < ticks; ++i) {
            runTick(platform, settings, patternsDrawn, false);
        }
    }
};

// The numbers a user reads off a pattern the saver drew redraw exactly that pattern.
TEST(RenderDrawing, OnePatternDrawsWhatTheTickDrawsForTheSameNumbers) {
    const PatternParams patterns[] = {
        {255, 0, 255, PatternKind::Outside, 0.0, 0.0, 306, 280, 3.2}, // the largest
        {255, 0, 255, PatternKind::Outside, -1.2, 0.7, 204, 72, 1.4},
        {0, 255, 0, PatternKind::Inside, -4.5, 4.4, 60, 24, 0.3},
        {255, 255, 0, PatternKind::Inside, 2.3, -3.9, 120, 45, 2.7},
        {0, 0, 255, PatternKind::Outside, 4.4, -4.5, 12, 18, 0.9},
    };
    for (const PatternParams& p : patterns) {
        SCOPED_TRACE(commandLine(p));
        // The command line's teeth are drawn as given while the tick adjusts its own, so the two
        // can only agree on teeth that adjusting leaves alone.
        ASSERT_EQ(adjustTeeth(p.ringTeeth), p.ringTeeth);
        ASSERT_EQ(adjustTeeth(p.wheelTeeth), p.wheelTeeth);
        TickRun tick;
        ScriptedRandom random(drawsFor(p));
        tick.run(random, defaultSettings(), 1);
        // Nine draws, the whole script, show that the tick invented one pattern from it.
        ASSERT_EQ(random.draws(), 9u);
        // Keeps two empty recordings from passing as equal.
        ASSERT_GT(tick.surface.count(Op::LineTo), 250);

        RecordingSurface rendered;
        drawRequested(optionsFrom(commandLine(p)), rendered);
        expectSameStrokes(rendered, tick.surface);
    }
}

TEST(RenderDrawing, TeethAreNotAdjustedAndAWheelTooLargeDrawsNothing) {
    RecordingSurface unadjusted;
    drawRequested(optionsFrom("--kind outside --ring 13 --wheel 4 --pen 1 --svg s"), unadjusted);
    // 13 and 4 close after 4 turns: (4 + 1) × 126 steps; adjusted to 18 and 12 it would be 3 × 126.
    EXPECT_EQ(unadjusted.count(Op::PlotPoint), 1);
    // The first of the 630 points is the PlotPoint, which leaves 629 segments.
    EXPECT_EQ(unadjusted.count(Op::LineTo), 5 * 126 - 1);

    RecordingSurface blank;
    drawRequested(optionsFrom("--kind inside --ring 24 --wheel 24 --pen 1 --svg s"), blank);
    EXPECT_EQ(blank.count(Op::PlotPoint) + blank.count(Op::LineTo), 0);
    // The wheel as large as its ring passes the parser, and the picture is still cleared.
    EXPECT_EQ(blank.count(Op::Clear), 1);
}

TEST(RenderDrawing, LineWidthIsSetBeforeAnythingIsDrawn) {
    RecordingSurface surface;
    drawRequested(optionsFrom("--seed 3 --width 17 --svg s"), surface);
    // front() needs at least one call.
    ASSERT_FALSE(surface.calls.empty());
    EXPECT_EQ(surface.calls.front().op, Op::SetDrawWidth);
    EXPECT_EQ(surface.calls.front().a, 17);
    EXPECT_EQ(surface.count(Op::SetDrawWidth), 1);
}

// A fresh saver window from the same seed, with the erase count and colours asked for.
TEST(RenderDrawing, SeededRunIsTheSaversSequenceClearsIncluded) {
    const struct {
        // The numbers repeat what the line asks for, with 10 and 0 where it names no erase count
        // or colours. 25 ticks hold only two full tens yet clear three times, because the count
        // starts from patternsDrawnAtLoad; with 5000 nothing is cleared, not even at the start.
        std::string line;
        double patternsBeforeErase;
        double colorChoice;
        long ticks;
        long clears;
    } cases[] = {
        {"--seed 42 --ticks 25 --svg s", 10, 0, 25, 3},
        {"--seed 9 --ticks 12 --erase 4 --colors random --svg s", 4, 1, 12, 3},
        {"--seed 0 --ticks 5 --erase 5000 --svg s", 5000, 0, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Settings settings = defaultSettings();
        settings.patternsBeforeErase = c.patternsBeforeErase;
        settings.colorChoice = c.colorChoice;
        TickRun saver;
        // Skips the seven characters of "--seed ", so the seed must come first in each line;
        // stoull stops at the space after its digits.
        ClockRandomSource random(std::stoull(c.line.substr(7)));
        saver.run(random, settings, c.ticks);

        RecordingSurface rendered;
        drawRequested(optionsFrom(c.line), rendered);
        // strokes() drops scales and clears, so they are counted here, one scale for each tick.
        EXPECT_EQ(rendered.count(Op::SetScale), c.ticks);
        EXPECT_EQ(rendered.count(Op::Clear), c.clears);
        expectSameStrokes(rendered, saver.surface);
    }
}

} // namespace
} // namespace gyrelle::render
