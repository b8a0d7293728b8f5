// What the saver window shows after ticks: its backing store, as the offscreen platform grabs
// it, against the pattern image, through pieces copied, clears that fill only what was drawn,
// and repaints of the whole window.
#include "platform/qt/QtSaver.h"

#include "platform/ClockRandomSource.h"
#include "support/FakePlatform.h"
#include "support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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
        std::ofstream(folder / "gyrelle.ini", std::ios::binary) << settingsLine;
        saver = std::make_unique<QtSaver>(module, process, random, folder / "gyrelle.ini");
        saver->open();
        QCoreApplication::processEvents();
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

} // namespace
} // namespace gyrelle
