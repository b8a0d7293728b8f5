// What the saver window shows after ticks: its backing store, as the offscreen platform grabs
// it, against the pattern image, through pieces copied, clears that fill only what was drawn,
// and repaints of the whole window.
#include "platform/qt/QtSaver.h"

#include "pattern/ClockRandomSource.h"
#include "support/FakePlatform.h"
#include "support/SaverPictures.h"
#include "support/TemporaryFolder.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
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

class QtSaverPresent : public TemporaryFolderTest {
protected:
    QtSaverPresent() { process.arguments = "/s"; }

    QtSaver& open(const std::string& settingsLine) {
        start(settingsLine);
        QCoreApplication::processEvents();
        return *saver;
    }

    // Opened, its windows not yet exposed nor painted: the window system's events wait.
    QtSaver& start(const std::string& settingsLine) {
        std::ofstream(folder / "gyrelle.ini", std::ios::binary) << settingsLine;
        saver = std::make_unique<QtSaver>(module, process, random, folder / "gyrelle.ini");
        saver->open();
        return *saver;
    }

    // The event loop's share of a timer tick: the tick, then the repaint it asked for.
    void tick() {
        saver->tick();
        QCoreApplication::sendPostedEvents();
    }

    QtSaverScreen& patternWindow() const {
        QtSaverScreen* window = nullptr;
        for (const auto& w : saver->windows()) {
            if (w->screen() == QGuiApplication::primaryScreen()) {
                window = w.get();
            }
        }
        return *window;
    }

    // The pixels of the pattern window's backing store, where a tick may draw.
    QImage* storePixels() const {
        QPaintDevice* device = patternWindow().backingStore()->paintDevice();
        return device != nullptr && device->devType() == QInternal::Image
                   ? static_cast<QImage*>(device)
                   : nullptr;
    }

    QImage shown() const {
        const QtSaverScreen* window = &patternWindow();
        return window->screen()
            ->grabWindow(window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    Module11 module;
    testing::FakeProcess process;
    SeededRandom random;
    std::unique_ptr<QtSaver> saver;
};

TEST_F(QtSaverPresent, TheWindowShowsThePatternAfterEveryTickClearsIncluded) {
    for (const char* settings : {"300,3,1,1", "300,4,0,7"}) {
        QtSaver& s = open(settings);
        for (int i = 0; i < 14; ++i) { // clears at ticks 1, 4 (or 5), 7 (or 9), ...
            tick();
            ASSERT_EQ(shown(), s.image().convertToFormat(QImage::Format_RGB32))
                << settings << ", tick " << i + 1;
        }
        saver->windows().front()->repaint(); // the whole window, as after an expose
        EXPECT_EQ(shown(), s.image().convertToFormat(QImage::Format_RGB32)) << settings;
        saver.reset();
    }
}

// A backing store replaced while the pattern is drawn in it (the window resized, as a window
// manager may do) takes the picture with it: the saver goes on with a black one of its own,
// shown and drawn on, and never reads or writes the old store's pixels.
TEST_F(QtSaverPresent, ABackingStoreReplacedUnderThePatternLeavesAFreshPicture) {
    QtSaver& s = open("300,200,0,1");
    tick();
    tick();
    QtSaverScreen& window = patternWindow();
    const QSize full = window.size();
    window.resize(full / 2);
    QCoreApplication::processEvents();
    window.resize(full);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), s.image().convertToFormat(QImage::Format_RGB32));
    for (int i = 0; i < 3; ++i) {
        tick();
        ASSERT_EQ(shown(), s.image().convertToFormat(QImage::Format_RGB32)) << "tick " << i + 1;
    }
}

// Ticks that come before a window's first paint (at start, and after a screen change made the
// windows again) draw in the pattern's image, and the first paint shows it; only then do ticks
// draw in the window's backing store.
TEST_F(QtSaverPresent, TicksBeforeTheFirstPaintGoToTheImageAndThePaintShowsThem) {
    const struct {
        const char* when;
        void (*before)(QtSaver&);
    } cases[] = {
        {"at start", [](QtSaver&) {}},
        {"after a screen change",
         [](QtSaver& s) {
             QCoreApplication::processEvents();
             s.tick();
             s.screensChanged();
         }},
    };
    for (const auto& c : cases) {
        QtSaver& s = start("10,200,0,1");
        c.before(s);
        ASSERT_FALSE(patternWindow().windowHandle()->isExposed()) << c.when;
        s.tick();
        s.tick();
        ASSERT_FALSE(testing::allBlack(s.image())) << c.when;
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(), s.image().convertToFormat(QImage::Format_RGB32)) << c.when;
        tick();
        ASSERT_NE(storePixels(), nullptr) << c.when;
        EXPECT_EQ(s.image().constBits(), storePixels()->constBits())
            << c.when << ": the tick after the paint draws in the store";
        EXPECT_EQ(shown(), s.image().convertToFormat(QImage::Format_RGB32)) << c.when;
        saver.reset();
    }
}

// While the window is not shown its backing store is left alone: the ticks go on in an image
// of the saver's own, and the window shows them when it is shown again.
TEST_F(QtSaverPresent, AWindowNoLongerShownIsNotDrawnIn) {
    QtSaver& s = open("10,200,0,1");
    tick();
    QtSaverScreen& window = patternWindow();
    ASSERT_EQ(s.image().constBits(), storePixels()->constBits());
    window.hide();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.windowHandle()->isExposed());
    const QImage before = storePixels()->copy();
    for (int i = 0; i < 3; ++i) {
        tick();
    }
    EXPECT_EQ(*storePixels(), before) << "the hidden window's store was drawn in";
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), s.image().convertToFormat(QImage::Format_RGB32));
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
