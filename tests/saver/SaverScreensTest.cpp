// The saver's screens over a fake framebuffer port: windows, display changes and presents.
#include "saver/SaverScreens.h"

#include "support/FakePlatform.h"
#include "support/FakeTimer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace gyrelle {
namespace {

using namespace gyrelle::testing;

constexpr std::uint32_t black = 0xff000000u;

// The same draws every run, whatever the clock says.
class SeededRandom final : public RandomSource {
public:
    double next() override {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state_ >> 11) * 0x1.0p-53;
    }
    void seedFromClock() override {}

private:
    std::uint64_t state_ = 12345;
};

// Windows that live in memory. A window has a framebuffer once `shown` (as after its first
// paint); its stride is wider than a row, as a real one's may be.
class FakeWindows final : public SaverWindows {
public:
    struct Window {
        ScreenRect area;
        bool shown = true;
        std::vector<std::uint32_t> pixels; // stride = width + 3
        bool kept = false;
    };

    std::vector<Monitor> monitors() override { return monitorList; }
    double refreshMs() override { return refresh; }
    std::optional<PointerPosition> pointer() override { return pointerAt; }

    WindowId create(const WindowDesign&, const ScreenRect& area) override {
        if (onCreate) {
            onCreate();
        }
        const WindowId id = ++lastId;
        windows[id].area = area;
        stacking.push_back(id);
        return id;
    }
    void move(WindowId window, const ScreenRect& area) override {
        Window& w = windows.at(window);
        if (!(w.area == area)) {
            w.area = area;
            w.pixels.clear(); // a new size is new memory
        }
    }
    void destroy(WindowId window) override {
        windows.erase(window);
        std::erase(stacking, window);
    }
    void raise(WindowId window) override {
        std::erase(stacking, window);
        stacking.push_back(window);
        active = window;
    }
    std::optional<Framebuffer> beginDrawing(WindowId window) override {
        EXPECT_EQ(drawingIn, 0u) << "drawing begun twice";
        Window& w = windows.at(window);
        if (!w.shown || w.area.isEmpty()) {
            return std::nullopt;
        }
        drawingIn = window;
        const bool kept = !w.pixels.empty();
        if (!kept) {
            // New memory holds anything.
            w.pixels.assign(std::size_t(stride(w)) * std::size_t(w.area.height), 0xff123456u);
        }
        return Framebuffer{w.pixels.data(), w.area.width, w.area.height, stride(w), kept};
    }
    void present(WindowId window, std::span<const PixelRect> rects) override {
        EXPECT_EQ(drawingIn, window) << "a present with no drawing begun";
        drawingIn = 0;
        presents.push_back({window, {rects.begin(), rects.end()}});
    }

    static std::ptrdiff_t stride(const Window& w) { return w.area.width + 3; }
    // The window's pixels row by row, without the stride's padding.
    std::vector<std::uint32_t> picture(WindowId window) const {
        const Window& w = windows.at(window);
        std::vector<std::uint32_t> rows;
        for (int y = 0; y < w.area.height && !w.pixels.empty(); ++y) {
            const auto* row = w.pixels.data() + y * stride(w);
            rows.insert(rows.end(), row, row + w.area.width);
        }
        return rows;
    }

    struct Present {
        WindowId window;
        std::vector<PixelRect> rects;
    };
    std::vector<Monitor> monitorList;
    std::optional<PointerPosition> pointerAt;
    double refresh = 1000.0 / 60;
    std::map<WindowId, Window> windows;
    std::vector<WindowId> stacking; // bottom first
    WindowId active = 0;
    WindowId drawingIn = 0;
    std::vector<Present> presents;
    WindowId lastId = 0;
    std::function<void()> onCreate; // as each window shows
};

Monitor monitor(int x, int y, int width, int height, bool primary) {
    return {{x, y, width, height}, {width, height, 1}, primary};
}

// A saver on the fake windows at the default settings.
struct Screens {
    explicit Screens(std::vector<Monitor> monitors, const WindowDesign& design = screenerDesign,
                     const std::filesystem::path& settings = {})
        : screens{port, state, {random, cursor, process, timer}, settings, design} {
        port.monitorList = std::move(monitors);
        process.cursor = &cursor;
    }
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            screens.tick();
        }
    }
    std::vector<ScreenRect> blackAreas() const {
        std::vector<ScreenRect> areas;
        for (const WindowId window : screens.windows()) {
            if (window != screens.patternWindow()) {
                areas.push_back(port.windows.at(window).area);
            }
        }
        return areas;
    }

    FakeWindows port;
    Module11 state;
    SeededRandom random;
    FakeCursor cursor;
    FakeProcess process;
    FakeTimer timer;
    SaverScreens screens;
};

bool allBlack(const std::vector<std::uint32_t>& pixels) {
    return std::ranges::all_of(pixels, [](std::uint32_t p) { return p == black; });
}

TEST(SaverScreens, EveryMonitorWithPixelsGetsAWindowAndThePatternWindowIsOnTopAndActive) {
    const struct {
        const char* name;
        std::vector<Monitor> monitors;
        ScreenRect pictureArea;
        std::vector<ScreenRect> blackAreas;
    } cases[] = {
        {"one monitor", {monitor(0, 0, 64, 48, true)}, {0, 0, 64, 48}, {}},
        {"two, the primary second",
         {monitor(-40, 0, 40, 30, false), monitor(0, 0, 64, 48, true)},
         {0, 0, 64, 48},
         {{-40, 0, 40, 30}}},
        {"overlapping at 0,0",
         {monitor(0, 0, 64, 48, true), monitor(0, 0, 80, 60, false)},
         {0, 0, 64, 48},
         {{0, 0, 80, 60}}},
        {"a primary of no size beside one that shows",
         {monitor(0, 0, 0, 0, true), monitor(0, 0, 64, 48, false)},
         {},
         {{0, 0, 64, 48}}},
    };
    for (const auto& c : cases) {
        Screens s(c.monitors);
        s.screens.open();
        const WindowId pattern = s.screens.patternWindow();
        EXPECT_EQ(s.port.windows.at(pattern).area, c.pictureArea) << c.name;
        EXPECT_EQ(s.blackAreas(), c.blackAreas) << c.name;
        EXPECT_EQ(s.port.stacking.back(), pattern) << c.name;
        EXPECT_EQ(s.port.active, pattern) << c.name;
        s.tick(3);
        for (const auto& present : s.port.presents) {
            EXPECT_EQ(present.window, pattern) << c.name << ": a black window was drawn in";
        }
        EXPECT_EQ(s.port.drawingIn, 0u) << c.name;
    }
}

// A window shows only once the load sequence ran: the cursor is hidden and the timer runs.
TEST(SaverScreens, TheLoadSequenceRunsBeforeAnyWindowShows) {
    Screens s({monitor(0, 0, 64, 48, true), monitor(64, 0, 40, 30, false)});
    int windowsShown = 0;
    s.port.onCreate = [&] {
        ++windowsShown;
        EXPECT_EQ(s.cursor.displayCount, -1) << "window " << windowsShown;
        EXPECT_EQ(s.timer.intervals.size(), 1u) << "window " << windowsShown;
    };
    s.screens.open();
    EXPECT_EQ(windowsShown, 2);
}

// Every pixel a tick changes in the framebuffer lies in a rectangle it presents.
TEST(SaverScreens, ATickPresentsEveryPixelItChanged) {
    Screens s({monitor(0, 0, 160, 120, true)});
    s.screens.open();
    const WindowId pattern = s.screens.patternWindow();
    s.tick();
    for (int i = 0; i < 40; ++i) {
        const std::vector<std::uint32_t> before = s.port.picture(pattern);
        s.tick();
        const std::vector<std::uint32_t> after = s.port.picture(pattern);
        ASSERT_FALSE(s.port.presents.empty());
        const auto& rects = s.port.presents.back().rects;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                if (before[std::size_t(y * 160 + x)] == after[std::size_t(y * 160 + x)]) {
                    continue;
                }
                const bool presented = std::ranges::any_of(rects, [&](const PixelRect& r) {
                    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                });
                ASSERT_TRUE(presented) << "tick " << i << ": pixel " << x << "," << y;
            }
        }
    }
}

// Ticks that come faster than the displays' refresh are shown together, at most one present a
// refresh, and the present shows every pixel each of them changed.
using SaverScreensDelays = TemporaryFolderTest;

TEST_F(SaverScreensDelays, TicksFasterThanTheRefreshArePresentedTogether) {
    const struct {
        const char* delay;
        double refreshMs;
        int ticksAPresent;
    } cases[] = {
        {"10", 1000.0 / 60, 2},
        {"10", 40, 4},
        {"20", 1000.0 / 60, 1},
        {"300", 1000.0 / 60, 1},
    };
    for (const auto& c : cases) {
        const std::filesystem::path settings = folder / "gyrelle.ini";
        writeFile(settings, std::string(c.delay) + ",10,0,1\r\n");
        Screens s({monitor(0, 0, 160, 120, true)}, screenerDesign, settings);
        s.port.refresh = c.refreshMs;
        s.screens.open();
        const WindowId pattern = s.screens.patternWindow();
        s.tick(); // the first shows the whole picture
        for (int present = 0; present < 6; ++present) {
            const std::vector<std::uint32_t> before = s.port.picture(pattern);
            for (int tick = 1; tick <= c.ticksAPresent; ++tick) {
                s.port.presents.clear();
                s.tick();
                ASSERT_EQ(s.port.presents.size(), 1u);
                EXPECT_EQ(s.port.presents[0].rects.empty(), tick < c.ticksAPresent)
                    << c.delay << " ms, tick " << tick;
            }
            const std::vector<std::uint32_t> after = s.port.picture(pattern);
            const auto& rects = s.port.presents[0].rects;
            for (std::size_t i = 0; i < after.size(); ++i) {
                const int x = int(i % 160), y = int(i / 160);
                const bool presented = std::ranges::any_of(rects, [&](const PixelRect& r) {
                    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                });
                ASSERT_TRUE(before[i] == after[i] || presented)
                    << c.delay << " ms: pixel " << x << "," << y << " changed, not presented";
            }
        }
    }
}

// Ticks before the window's first paint, and while it is not shown, are drawn all the same:
// once it shows, its picture is the one a window shown all along has.
TEST(SaverScreens, TicksBeforeTheFirstPaintShowOnceTheWindowHasPixels) {
    Screens shownAllAlong({monitor(0, 0, 96, 64, true)});
    Screens late({monitor(0, 0, 96, 64, true)});
    shownAllAlong.screens.open();
    late.screens.open();
    late.port.windows.at(late.screens.patternWindow()).shown = false;
    shownAllAlong.tick(5);
    late.tick(5);
    EXPECT_TRUE(late.port.presents.empty());
    late.port.windows.at(late.screens.patternWindow()).shown = true;
    late.screens.exposed(late.screens.patternWindow());
    ASSERT_EQ(late.port.presents.size(), 1u);
    EXPECT_EQ(late.port.presents[0].rects, (std::vector<PixelRect>{{0, 0, 96, 64}}));
    EXPECT_EQ(late.port.picture(late.screens.patternWindow()),
              shownAllAlong.port.picture(shownAllAlong.screens.patternWindow()));
    late.tick(5);
    shownAllAlong.tick(5);
    EXPECT_EQ(late.port.picture(late.screens.patternWindow()),
              shownAllAlong.port.picture(shownAllAlong.screens.patternWindow()));
}

// A framebuffer whose memory is new (the system replaced it) holds nothing of the picture: it
// starts again from the background, all of it presented. So does a window hidden meanwhile,
// whose ticks then drew on a picture of their own.
TEST(SaverScreens, NewFramebufferMemoryStartsThePictureAgain) {
    for (const bool hiddenForATick : {false, true}) {
        Screens s({monitor(0, 0, 96, 64, true)});
        s.screens.open();
        const WindowId pattern = s.screens.patternWindow();
        s.tick(3);
        const std::vector<std::uint32_t> drawn = s.port.picture(pattern);
        ASSERT_FALSE(allBlack(drawn));
        if (hiddenForATick) {
            s.port.windows.at(pattern).shown = false;
            s.tick();
            s.port.windows.at(pattern).shown = true;
        }
        s.port.windows.at(pattern).pixels.clear();
        s.screens.exposed(pattern);
        EXPECT_EQ(s.port.presents.back().rects, (std::vector<PixelRect>{{0, 0, 96, 64}}));
        const std::vector<std::uint32_t> shown = s.port.picture(pattern);
        if (hiddenForATick) {
            EXPECT_FALSE(allBlack(shown)); // the tick drawn while hidden
            EXPECT_NE(shown, drawn);
        } else {
            EXPECT_TRUE(allBlack(shown));
        }
    }
}

// The picture starts from the design's background, and so does new framebuffer memory.
TEST(SaverScreens, EveryClearLeavesTheDesignsBackground) {
    constexpr WindowDesign teal = {"ScreenSaver", {0, 128, 128}, true, true};
    Screens s({monitor(0, 0, 64, 48, true)}, teal);
    s.screens.open();
    const WindowId pattern = s.screens.patternWindow();
    s.screens.exposed(pattern);
    const std::vector<std::uint32_t> cleared(64 * 48, 0xff008080u);
    EXPECT_EQ(s.port.picture(pattern), cleared);
    s.tick();
    s.port.windows.at(pattern).pixels.clear();
    s.screens.exposed(pattern);
    EXPECT_EQ(s.port.picture(pattern), cleared);
}

// A 32-bit process has 2 GB of address space: a 30000x30000 picture (3.6 GB) never fits there.
// Without memory for its picture the saver draws nothing and throws nothing (a display change
// runs inside a window procedure), and a display change to a monitor that fits draws again.
TEST(SaverScreens, APictureWithoutMemoryDrawsNothingAndADisplayChangeRecovers) {
    if (sizeof(void*) > 4) {
        GTEST_SKIP() << "only a 32-bit address space is sure to have no room";
    }
    const std::vector<Monitor> huge = {monitor(0, 0, 30000, 30000, true)};
    Screens s(huge);
    s.screens.open();
    const WindowId pattern = s.screens.patternWindow();
    s.port.windows.at(pattern).shown = false; // no memory in the port either
    s.tick(3);
    EXPECT_TRUE(s.port.presents.empty());

    s.port.windows.at(pattern).shown = true;
    s.port.monitorList = {monitor(0, 0, 96, 64, true)};
    s.screens.displaysChanged();
    s.tick(3);
    EXPECT_FALSE(allBlack(s.port.picture(pattern)));

    s.port.windows.at(pattern).shown = false;
    s.port.monitorList = huge;
    s.screens.displaysChanged();
    const std::size_t presents = s.port.presents.size();
    s.tick(3);
    EXPECT_EQ(s.port.presents.size(), presents);
}

// A display change: the pattern window stays (it holds the activation), moves onto the new
// picture monitor, shows a new picture of the background, and is raised above the black
// windows, which are made again.
TEST(SaverScreens, ADisplayChangeKeepsThePatternWindowAndMakesTheOthersAgain) {
    const struct {
        const char* name;
        std::vector<Monitor> after;
        ScreenRect pictureArea;
        std::vector<ScreenRect> blackAreas;
    } cases[] = {
        {"a second monitor",
         {monitor(0, 0, 64, 48, true), monitor(64, 0, 40, 30, false)},
         {0, 0, 64, 48},
         {{64, 0, 40, 30}}},
        {"the primary moves to the other",
         {monitor(0, 0, 64, 48, false), monitor(64, 0, 40, 30, true)},
         {64, 0, 40, 30},
         {{0, 0, 64, 48}}},
        {"the primary has no size",
         {monitor(0, 0, 0, 0, true), monitor(64, 0, 40, 30, false)},
         {},
         {{64, 0, 40, 30}}},
        {"one monitor, larger", {monitor(0, 0, 80, 60, true)}, {0, 0, 80, 60}, {}},
    };
    for (const auto& c : cases) {
        Screens s({monitor(0, 0, 64, 48, true), monitor(-40, 0, 40, 30, false)});
        s.screens.open();
        const WindowId pattern = s.screens.patternWindow();
        const WindowId oldBlack = s.screens.windows()[1];
        s.tick(3);
        s.port.monitorList = c.after;
        s.port.pointerAt = PointerPosition{5, 5};
        s.screens.displaysChanged();
        EXPECT_EQ(s.screens.patternWindow(), pattern) << c.name;
        EXPECT_EQ(s.port.windows.at(pattern).area, c.pictureArea) << c.name;
        EXPECT_EQ(s.blackAreas(), c.blackAreas) << c.name;
        EXPECT_FALSE(s.port.windows.contains(oldBlack)) << c.name;
        EXPECT_EQ(s.port.stacking.back(), pattern) << c.name;
        const std::size_t presents = s.port.presents.size();
        s.screens.exposed(pattern);
        if (c.pictureArea.isEmpty()) {
            EXPECT_EQ(s.port.presents.size(), presents) << c.name;
            s.tick(2); // draws nowhere, and nothing fails
            EXPECT_EQ(s.port.presents.size(), presents) << c.name;
        } else {
            EXPECT_TRUE(allBlack(s.port.picture(pattern))) << c.name;
            s.tick();
            EXPECT_FALSE(allBlack(s.port.picture(pattern))) << c.name;
        }
        EXPECT_EQ(s.port.drawingIn, 0u) << c.name;
    }
}

// The system moves the pointer over the new windows: no mouse move, and so no end.
TEST(SaverScreens, TheWindowsMadeAgainMoveNoPointer) {
    Screens s({monitor(0, 0, 64, 48, true)});
    s.port.pointerAt = PointerPosition{10, 10};
    s.screens.open();
    s.port.monitorList = {monitor(0, 0, 80, 60, true)};
    s.port.pointerAt = PointerPosition{40, 30};
    s.screens.displaysChanged();
    for (int i = 0; i < 10; ++i) {
        s.screens.saver().Form_MouseMove({40, 30});
    }
    s.tick();
    EXPECT_EQ(s.process.ends, 0);
}

// A framebuffer not yet at the monitor's size is left alone until it is.
TEST(SaverScreens, AFramebufferOfAnotherSizeIsNotDrawnIn) {
    Screens s({monitor(0, 0, 64, 48, true)});
    s.screens.open();
    const WindowId pattern = s.screens.patternWindow();
    s.port.windows.at(pattern).area = {0, 0, 32, 24};
    s.tick(2);
    for (const auto& present : s.port.presents) {
        EXPECT_TRUE(present.rects.empty());
    }
    EXPECT_EQ(s.port.drawingIn, 0u);
    s.port.windows.at(pattern).area = {0, 0, 64, 48};
    s.port.windows.at(pattern).pixels.clear();
    s.tick();
    EXPECT_EQ(s.port.presents.back().rects, (std::vector<PixelRect>{{0, 0, 64, 48}}));
    EXPECT_FALSE(allBlack(s.port.picture(pattern)));
}

} // namespace
} // namespace gyrelle
