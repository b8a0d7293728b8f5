// What the saver window shows after ticks: its backing store, as the offscreen platform grabs
// it, against the picture the same saver draws over windows in memory, through clears that
// fill only what was drawn, exposes, ticks before the first paint and a store replaced.
#include "platform/qt/QtSaver.h"

#include "pattern/ClockRandomSource.h"
#include "support/FakePlatform.h"
#include "support/FakeTimer.h"
#include "support/SaverPictures.h"
#include "support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace gyrelle {
namespace {

// Real patterns from a fixed seed, whatever the clock says at load.
class SeededRandom final : public RandomSource {
public:
    double next() override { return random_.next(); }
    void seedFromClock() override {}

private:
    ClockRandomSource random_{31};
};

// The same pixels, or where they first differ.
::testing::AssertionResult samePixels(const QImage& shown, const QImage& drawn) {
    if (shown.size() != drawn.size()) {
        return ::testing::AssertionFailure()
               << "shown at " << shown.width() << "x" << shown.height() << ", drawn at "
               << drawn.width() << "x" << drawn.height();
    }
    int differing = 0;
    QPoint first;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != drawn.pixel(x, y) && differing++ == 0) {
                first = QPoint(x, y);
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at " << first.x() << "," << first.y()
           << ": shown " << std::hex << shown.pixel(first) << ", drawn " << drawn.pixel(first);
}

// Windows in memory, told when the Qt window had no pixels to give or new ones.
class MemoryWindows final : public SaverWindows {
public:
    explicit MemoryWindows(std::vector<Monitor> monitors) : monitors_(std::move(monitors)) {}

    std::vector<Monitor> monitors() override { return monitors_; }
    std::optional<PointerPosition> pointer() override { return std::nullopt; }
    WindowId create(const WindowDesign&, const ScreenRect& area) override {
        areas_[++last_] = area;
        return last_;
    }
    void move(WindowId window, const ScreenRect& area) override { areas_[window] = area; }
    void destroy(WindowId window) override { areas_.erase(window); }
    void raise(WindowId) override {}
    std::optional<Framebuffer> beginDrawing(WindowId window) override {
        const ScreenRect& area = areas_.at(window);
        if (!shown || area.isEmpty()) {
            return std::nullopt;
        }
        const bool kept = !pixels_.empty() && !replaced;
        if (!kept) {
            pixels_.assign(std::size_t(area.width) * std::size_t(area.height), 0xff123456u);
        }
        replaced = false;
        size_ = QSize(area.width, area.height);
        return Framebuffer{pixels_.data(), area.width, area.height, area.width, kept};
    }
    void present(WindowId, std::span<const PixelRect>) override {}

    QImage picture() const {
        return QImage(reinterpret_cast<const uchar*>(pixels_.data()), size_.width(), size_.height(),
                      QImage::Format_RGB32)
            .copy();
    }

    bool shown = true;
    bool replaced = false;

private:
    std::vector<Monitor> monitors_;
    std::map<WindowId, ScreenRect> areas_;
    WindowId last_ = 0;
    std::vector<std::uint32_t> pixels_;
    QSize size_;
};

// The same saver as the Qt one, same settings, same seed, drawing in memory.
struct ReferenceSaver {
    ReferenceSaver(std::vector<Monitor> monitors, const std::filesystem::path& settings)
        : windows(std::move(monitors)),
          screens(windows, module, {random, cursor, process, timer}, settings) {
        screens.open();
    }
    // The picture as the pattern window's framebuffer holds it, once it has one.
    QImage picture() {
        windows.shown = true;
        screens.exposed(screens.patternWindow());
        return windows.picture();
    }

    MemoryWindows windows;
    Module11 module;
    SeededRandom random;
    testing::FakeCursor cursor;
    testing::FakeProcess process;
    testing::FakeTimer timer;
    SaverScreens screens;
};

// Long delays: only the test's own ticks draw.
class QtSaverPresent : public TemporaryFolderTest {
protected:
    QtSaverPresent() { process.arguments = "/s"; }

    // Opened and shown, and its reference.
    QtSaver& open(const std::string& settingsLine) {
        start(settingsLine);
        QCoreApplication::processEvents();
        return *saver;
    }

    // Opened, its windows not yet exposed nor painted: the window system's events wait.
    QtSaver& start(const std::string& settingsLine) {
        std::ofstream(folder / "gyrelle.ini", std::ios::binary) << settingsLine;
        module = Module11{};
        random = SeededRandom{};
        saver = std::make_unique<QtSaver>(module, process, random, folder / "gyrelle.ini");
        saver->open();
        reference = std::make_unique<ReferenceSaver>(saver->monitors(), folder / "gyrelle.ini");
        return *saver;
    }

    // The event loop's share of a timer tick, and the reference's.
    void tick() {
        saver->tick();
        QCoreApplication::sendPostedEvents();
        reference->screens.tick();
    }

    QtSaverWindow& patternWindow() const { return *saver->patternWindow(); }

    // A copy of the pixels of the pattern window's backing store, where a tick draws (a copy
    // that shared them would keep the store from being drawn in).
    QImage storePixels() const {
        QPaintDevice* device = patternWindow().backingStore().paintDevice();
        return device != nullptr && device->devType() == QInternal::Image
                   ? static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32).copy()
                   : QImage();
    }

    QImage shown() const {
        const QtSaverWindow* window = &patternWindow();
        return window->screen()
            ->grabWindow(window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    Module11 module;
    testing::FakeProcess process;
    SeededRandom random;
    std::unique_ptr<QtSaver> saver;
    std::unique_ptr<ReferenceSaver> reference;
};

TEST_F(QtSaverPresent, TheWindowShowsThePatternAfterEveryTickClearsIncluded) {
    for (const char* settings : {"100000,3,1,1", "100000,4,0,7"}) {
        open(settings);
        QtSaverWindow& window = patternWindow();
        for (int i = 0; i < 14; ++i) { // clears at ticks 1, 4 (or 5), 7 (or 9), ...
            tick();
            ASSERT_TRUE(samePixels(shown(), reference->picture()))
                << settings << ", tick " << i + 1;
        }
        QExposeEvent expose(QRect(QPoint(), window.size()));
        QCoreApplication::sendEvent(&window, &expose); // the whole window shown again
        EXPECT_TRUE(samePixels(shown(), reference->picture())) << settings;
        saver.reset();
    }
}

// A backing store replaced while the pattern is drawn in it (the window resized, as a window
// manager may do) takes the picture with it: the saver starts again on the background, shown
// and drawn on.
TEST_F(QtSaverPresent, ABackingStoreReplacedUnderThePatternLeavesAFreshPicture) {
    open("100000,200,0,1");
    tick();
    tick();
    QtSaverWindow& window = patternWindow();
    const QSize full = window.size();
    window.showNormal();
    window.resize(full / 2);
    QCoreApplication::processEvents();
    window.showFullScreen();
    window.resize(full);
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing::allBlack(shown()));
    reference->windows.replaced = true;
    for (int i = 0; i < 3; ++i) {
        tick();
        ASSERT_TRUE(samePixels(shown(), reference->picture())) << "tick " << i + 1;
    }
}

// Ticks that come before the window's first paint draw in a picture of the saver's own, and
// the first paint shows it; the ticks after it draw in the window's backing store.
TEST_F(QtSaverPresent, TicksBeforeTheFirstPaintAreShownByIt) {
    start("100000,200,0,1");
    ASSERT_FALSE(patternWindow().isExposed());
    reference->windows.shown = false;
    tick();
    tick();
    QCoreApplication::processEvents();
    const QImage picture = reference->picture();
    ASSERT_FALSE(testing::allBlack(picture));
    EXPECT_TRUE(samePixels(shown(), picture));
    tick();
    EXPECT_TRUE(samePixels(storePixels(), reference->picture()))
        << "the tick after the paint draws in the store";
    EXPECT_TRUE(samePixels(shown(), reference->picture()));
}

// A window moved off the screens (an area of no size) keeps its backing store as it was and
// does not end the saver: the ticks go on in a picture of the saver's own, and the window shows
// it when it is on a screen again.
TEST_F(QtSaverPresent, AWindowOffTheScreensIsNotDrawnIn) {
    open("100000,200,0,1");
    tick();
    QtSaverWindow& window = patternWindow();
    const ScreenRect area = saver->monitors().front().area;
    saver->move(window.id(), ScreenRect{});
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isExposed());
    reference->windows.shown = false;
    const QImage before = storePixels();
    for (int i = 0; i < 3; ++i) {
        tick();
    }
    EXPECT_EQ(storePixels(), before) << "the hidden window's store was drawn in";
    EXPECT_FALSE(saver->quitRequested());
    saver->move(window.id(), area);
    QCoreApplication::processEvents();
    EXPECT_TRUE(samePixels(shown(), reference->picture()));
    EXPECT_FALSE(saver->quitRequested());
}

// An X store's image is shared with the server (a memory file or a System V segment mapped
// shared); one sent over the connection is the process's own memory.
TEST(SharedMemory, TellsSharedMappingsFromTheProcesssOwnMemory) {
    constexpr std::size_t size = 1 << 20;
    void* shared = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    void* own = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(own, MAP_FAILED);
    const std::vector<std::uint32_t> heap(size / 4);
    const int onStack = 0;
    const auto* sharedBytes = static_cast<const std::uint8_t*>(shared);
    EXPECT_TRUE(inSharedMemory(shared));
    EXPECT_TRUE(inSharedMemory(sharedBytes + size - 1)) << "the mapping's last byte";
    EXPECT_FALSE(inSharedMemory(own));
    EXPECT_FALSE(inSharedMemory(heap.data()));
    EXPECT_FALSE(inSharedMemory(&onStack));
    EXPECT_FALSE(inSharedMemory(nullptr));
    ::munmap(own, size);
    ::munmap(shared, size);
    EXPECT_FALSE(inSharedMemory(shared)) << "no longer mapped";
}

} // namespace
} // namespace gyrelle
