// Inventing a pattern: the nine draws in order, their ranges and the colour rules.
#include "pattern/DrawParams.h"

#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace gyrelle {
namespace {

using testing::ScriptedRandom;

constexpr double justBelowOne = 0.9999999999;

// Colour draws followed by six middling draws for the rest of the pattern.
PatternParams drawWithColors(SettingValue colorChoice, double r, double g, double b) {
    ScriptedRandom random({r, g, b, 0.7, 0.5, 0.5, 0.5, 0.5, 0.5});
    PatternParams p = drawParams(random, colorChoice);
    EXPECT_EQ(random.draws(), 9u);
    return p;
}

TEST(DrawParams, TakesNineDrawsInOrder) {
    ScriptedRandom random({0.51, 0.5, 0.9, 0.51, 0.0, justBelowOne, 0.0, justBelowOne, 0.0});
    const PatternParams p = drawParams(random, 0.0);
    EXPECT_EQ(random.draws(), 9u);
    EXPECT_EQ(p.color(), (Color{255, 0, 255}));
    EXPECT_EQ(p.kind, PatternKind::Outside);
    EXPECT_DOUBLE_EQ(p.centerX, -4.5);
    EXPECT_DOUBLE_EQ(p.centerY, 4.4);
    EXPECT_EQ(p.ringTeeth, 10);
    EXPECT_EQ(p.wheelTeeth, 19); // uses the ring just drawn: floor(10 × u) + 10
    EXPECT_DOUBLE_EQ(p.penRatio, 0.3);
}

TEST(DrawParams, UpperEndsOfTheRanges) {
    ScriptedRandom random(
        {0, 0, 0, 0.5, justBelowOne, 0.5, justBelowOne, justBelowOne, justBelowOne});
    const PatternParams p = drawParams(random, 0.0);
    EXPECT_EQ(p.kind, PatternKind::Inside); // 0.5 is not above 0.5
    EXPECT_DOUBLE_EQ(p.centerX, 4.4);
    EXPECT_DOUBLE_EQ(p.centerY, 0.0);
    EXPECT_EQ(p.ringTeeth, 309);
    EXPECT_EQ(p.wheelTeeth, 318);
    EXPECT_DOUBLE_EQ(p.penRatio, 3.2);
}

TEST(DrawParams, ColorRules) {
    const SettingValue unset;
    const struct {
        SettingValue choice;
        double r, g, b;
        Color expected;
    } cases[] = {
        {0.0, 0.5, 0.5000001, 1e-9, {0, 255, 0}}, // bright: above 0.5 gives 255
        {unset, 0.9, 0.9, 0.9, {255, 255, 255}},  // unset draws bright colours
        {0.0, 0.5, 0.5, 0.5, {200, 0, 192}},      // never black
        {1.0, justBelowOne, justBelowOne, justBelowOne, {253, 254, 254}}, // red's 254
        {1.0, 0.5, 0.5, 0.5, {127, 127, 127}},
        {1.0, 0.001, 0.001, 0.001, {200, 0, 192}}, // random black is replaced too
        {2.0, 0.1, 0.2, 0.3, {25, 51, 76}},        // any other choice is random
        {-1.0, 0.1, 0.2, 0.3, {25, 51, 76}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawWithColors(c.choice, c.r, c.g, c.b).color(), c.expected)
            << "choice " << c.choice.number() << " draws " << c.r << ", " << c.g << ", " << c.b;
    }
}

} // namespace
} // namespace gyrelle
