// Which monitors get a window and which shows the picture.
#include "saver/Displays.h"

#include "saver/Screener.h"

#include <gtest/gtest.h>

#include <vector>

namespace gyrelle {
namespace {

// A monitor at (x, y) of width x height pixels at 96 DPI.
Monitor monitor(int x, int y, int width, int height, bool primary) {
    // The pixel size repeats the area's size at a scale of 1, so a monitor of another density has
    // to be built by hand.
    return {{x, y, width, height}, {width, height, 1}, primary};
}

TEST(Displays, ThePrimaryShowsThePictureAtItsPixelsAndEveryMonitorWithPixelsGetsAWindow) {
    // The area is 1280x720 but the pixels are 2560x1440, so the expected picture tells the two
    // sizes apart.
    const Monitor dense{{0, 0, 1280, 720}, {2560, 1440, 2}, true};
    const struct {
        const char* name;
        std::vector<Monitor> monitors;
        // Both windowed and pictureOn hold indexes into the monitors list: with a primary of no
        // size at 0 and a working monitor at 1, windowed is {1}. The picture's size still comes
        // from the primary, and pictureOn stays empty rather than passing to the other monitor. A
        // zero in one dimension is enough: 0x768 gets no window.
        DisplayLayout layout;
    } cases[] = {
        {"one monitor", {monitor(0, 0, 1920, 1080, true)}, {{0}, 0, {1920, 1080, 1}}},
        {"two, the primary second",
         {monitor(-1280, 0, 1280, 1024, false), monitor(0, 0, 1920, 1080, true)},
         {{0, 1}, 1, {1920, 1080, 1}}},
        {"overlapping at 0,0",
         {monitor(0, 0, 640, 480, false), monitor(0, 0, 800, 600, true)},
         {{0, 1}, 1, {800, 600, 1}}},
        {"the primary at twice the density beside one at 96 DPI",
         {monitor(1280, 0, 1024, 768, false), dense},
         {{0, 1}, 1, {2560, 1440, 2}}},
        {"a primary of no size (its output off) beside one that shows",
         {monitor(0, 0, 0, 0, true), monitor(0, 0, 1024, 768, false)},
         {{1}, std::nullopt, {0, 0, 1}}},
        {"a primary of no width", {monitor(0, 0, 0, 768, true)}, {{}, std::nullopt, {0, 768, 1}}},
        {"none marked primary: the first",
         {monitor(0, 0, 1024, 768, false), monitor(1024, 0, 800, 600, false)},
         {{0, 1}, 0, {1024, 768, 1}}},
        {"none", {}, {{}, std::nullopt, {0, 0, 1}}},
    };
    for (const auto& c : cases) {
        const DisplayLayout layout = layOutDisplays(c.monitors);
        // Comparing field by field makes a failure show which part of the layout differs.
        EXPECT_EQ(layout.windowed, c.layout.windowed) << c.name;
        EXPECT_EQ(layout.pictureOn, c.layout.pictureOn) << c.name;
        EXPECT_EQ(layout.picture, c.layout.picture) << c.name;
    }
}

} // namespace
} // namespace gyrelle
