// The real Qt saver on the offscreen platform: its windows, timer, ticks, input and end.
#include "platform/qt/QtSaver.h"

#include "support/FakePlatform.h"
#include "support/SaverPictures.h"
#include "support/ScriptedRandom.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gyrelle {
namespace {

using namespace gyrelle::testing;

// What a window shows, as the offscreen platform grabs it.
QImage shown(QWindow& window) {
    // RGB32 makes every pixel read back with alpha 0xff, the same as qRgb() gives, so a grabbed
    // pixel can be compared whole with a QRgb.
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// One exact match is enough and ends the scan. An empty image has no pixel to test and gives
// false.
bool holdsColor(const QImage& image, QRgb color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

// A real saver on the offscreen platform, with a settings file of its own and a process
// whose end is only recorded.
class QtSaverTest : public TemporaryFolderTest {
protected:
    QtSaverTest() { process.arguments = "/s"; }

    // An empty line writes no file, so the saver opens without settings unless an earlier call in
    // the same test left some. Assigning to `saver` destroys the previous one before the new one
    // opens, so a reference returned earlier must not be used after another call or after
    // saver.reset().
    QtSaver& openWith(const std::string& settingsLine) {
        if (!settingsLine.empty()) {
            std::ofstream(folder / "gyrelle.ini", std::ios::binary) << settingsLine;
        }
        saver = std::make_unique<QtSaver>(module, process, random, folder / "gyrelle.ini");
        saver->open();
        return *saver;
    }

    // The event carries the position itself and is delivered before sendEvent returns, so a test
    // can check the result on its next line. The local point is derived from the global one to
    // keep the two consistent on any window.
    void moveTo(QWindow& window, QPoint global) {
        const QPointF local = window.mapFromGlobal(QPointF(global));
        QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
    }

    // The saver is declared last and so destroyed first, while the module, process and random
    // source given to its constructor still exist.
    Module11 module;
    FakeProcess process;
    ScriptedRandom random{magentaPattern};
    std::unique_ptr<QtSaver> saver;
};

TEST_F(QtSaverTest, EveryScreenGetsABlackBorderlessFullScreenWindowAndTheCursorHides) {
    QtSaver& s = openWith("");
    QApplication::processEvents();
    ASSERT_EQ(s.windows().size(), QGuiApplication::screens().size());
    for (const auto& window : s.windows()) {
        EXPECT_EQ(window->title(), QStringLiteral("ScreenSaver"));
        EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(window->windowStates(), Qt::WindowFullScreen);
        EXPECT_EQ(window->geometry(), window->screen()->geometry());
        EXPECT_TRUE(allBlack(shown(*window)));
    }
    EXPECT_EQ(s.patternWindow()->screen(), QGuiApplication::primaryScreen());
    // Fatal on failure, because the next line dereferences the cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    // Here the saver is destroyed without any input or tick, and that alone must restore the
    // cursor.
    saver.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// 401.96 rounds to 402, no settings file gives 300, and a delay of 0 leaves the timer stopped.
// 99999999999999 doesn't fit an int and is held at 2147483647.
TEST_F(QtSaverTest, TimerRunsAtTheRoundedDelayOrStaysStopped) {
    const struct {
        const char* line;
        bool active;
        int interval;
    } cases[] = {
        {"401.959798994975,8,0,1\r\n", true, 402},
        {"", true, 300},
        {"0,8,0,1\r\n", false, 0},
        {"2147483647,8,0,1\r\n", true, 2147483647},
        {"99999999999999,8,0,1\r\n", true, 2147483647},
    };
    for (const auto& c : cases) {
        // The row with an empty line writes no file, so without this it would read the settings of
        // the row before.
        std::filesystem::remove(folder / "gyrelle.ini");
        const QtTimer& timer = openWith(c.line).timer();
        EXPECT_EQ(timer.isActive(), c.active) << c.line;
        // A stopped timer's interval is not checked, so the 0 in that row is only a filler.
        if (c.active) {
            EXPECT_EQ(timer.interval(), c.interval) << c.line;
        }
    }
}

TEST_F(QtSaverTest, ATickShowsThePatternOnThePatternWindow) {
    QtSaver& s = openWith("");
    QApplication::processEvents();
    s.tick();
    EXPECT_TRUE(holdsColor(shown(*s.patternWindow()), qRgb(255, 0, 255)));
    EXPECT_EQ(process.ends, 0);
}

// Each position is sent twice and only the first counts, so steps (1,1) to (5,1) make five moves,
// which are not yet enough to quit. Going back to the start is the sixth and requests it: a
// position is compared with the last one, not with where the cursor began.
TEST_F(QtSaverTest, OnlyARealChangeOfPositionIsAMove) {
    QtSaver& s = openWith("");
    QWindow& window = *s.windows().front();
    const QPoint start = QCursor::pos();
    moveTo(window, start);
    moveTo(window, start);
    EXPECT_EQ(module.mouseMoveCount, 0);
    for (int step = 1; step <= 5; ++step) {
        moveTo(window, start + QPoint(step, 1));
        moveTo(window, start + QPoint(step, 1));
    }
    EXPECT_EQ(module.mouseMoveCount, 5);
    EXPECT_FALSE(s.quitRequested());
    moveTo(window, start);
    EXPECT_TRUE(s.quitRequested());
}

// Qt gives wheel angles in eighths of a degree, so 120 is one 15-degree notch. A nonzero y is a
// vertical turn, a nonzero x a horizontal one.
void turnWheel(QWindow& window, QPoint angle) {
    const QPointF at = QRectF(QPointF(), window.size()).center();
    QWheelEvent turn(at, window.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &turn);
}

// Another program's window, as far as the saver can tell: a window that is none of its own.
struct OtherWindow {
    // Events are processed here so that the change of activation has reached the saver by the time
    // the constructor returns.
    OtherWindow() {
        window.setGeometry(10, 10, 50, 50);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }
    QWidget window;
};

TEST_F(QtSaverTest, AClickAKeyOrAWheelTurnEndsItAtTheNextTickWithTheCursorBack) {
    using Input = void (*)(QWindow&);
    const Input inputs[] = {
        [](QWindow& w) { QTest::mouseClick(&w, Qt::LeftButton); },
        [](QWindow& w) { QTest::keyClick(&w, Qt::Key_A); },
        [](QWindow& w) { QTest::keyClick(&w, Qt::Key_Shift); }, // a key with no character
        [](QWindow& w) { turnWheel(w, QPoint(0, -120)); },
        [](QWindow& w) { turnWheel(w, QPoint(120, 0)); },
    };
    for (Input input : inputs) {
        // The process outlives each saver in the loop, so its count starts again for every kind of
        // input.
        process.ends = 0;
        QtSaver& s = openWith("");
        input(*s.windows().front());
        EXPECT_TRUE(s.quitRequested());
        // Input alone only requests the end while the timer runs; the first tick carries it out
        // and the second must not repeat it.
        EXPECT_EQ(process.ends, 0);
        s.tick();
        s.tick();
        EXPECT_EQ(process.ends, 1);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        saver.reset();
    }
}

TEST_F(QtSaverTest, AnotherWindowTakingTheActivationEndsItAtOnce) {
    QtSaver& s = openWith("");
    QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), s.patternWindow());
    EXPECT_FALSE(s.quitRequested());
    OtherWindow other;
    ASSERT_EQ(QGuiApplication::focusWindow(), other.window.windowHandle());
    EXPECT_TRUE(s.quitRequested());
    EXPECT_EQ(process.ends, 1); // before the tick
    s.tick();
    EXPECT_EQ(process.ends, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Input shortens the wait to 2010 ms and leaves the timer running. Otherwise the requested end
// would wait for a tick nearly 25 days away.
TEST_F(QtSaverTest, WithAHandEditedLongDelayInputBringsTheTickWithinTheLongestDelay) {
    QtSaver& s = openWith("2147483647,10,0,1\r\n");
    EXPECT_EQ(s.timer().interval(), 2147483647);
    QTest::mouseClick(s.windows().front().get(), Qt::LeftButton);
    EXPECT_TRUE(s.timer().isActive());
    EXPECT_EQ(s.timer().interval(), 2010);
}

TEST_F(QtSaverTest, ClosingAWindowEndsItOnceAtOnceWithTheCursorBack) {
    QtSaver& s = openWith("");
    s.windows().front()->close();
    // The window object is still there after the first close, and closing it again must not raise
    // the count.
    s.windows().front()->close();
    EXPECT_EQ(process.ends, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// With a delay of 0 no tick will come to act on a request, so the key itself has to end the
// process, and only once although a click delivers several events.
TEST_F(QtSaverTest, WithTheTimerStoppedAKeyEndsItAtOnce) {
    QtSaver& s = openWith("0,10,0,1\r\n");
    QTest::keyClick(s.windows().front().get(), Qt::Key_A); // key down and key press
    EXPECT_EQ(process.ends, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Run with two screens by the test registration that gives the offscreen platform
// two-screens.json; skipped elsewhere.
using QtSaverOnTwoScreens = QtSaverTest;

TEST_F(QtSaverOnTwoScreens, EachScreenIsCoveredAndInputOnAnyCounts) {
    if (QGuiApplication::screens().size() < 2) {
        GTEST_SKIP() << "needs the two-screen offscreen configuration";
    }
    QtSaver& s = openWith("");
    ASSERT_EQ(s.windows().size(), 2u);
    QWindow* second = nullptr;
    for (const auto& window : s.windows()) {
        EXPECT_EQ(window->geometry(), window->screen()->geometry());
        if (window->screen() != QGuiApplication::primaryScreen()) {
            // Borrowed from the saver's own window, so valid only while this saver lives.
            second = window.get();
        }
    }
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(s.patternWindow()->screen(), QGuiApplication::primaryScreen());

    QApplication::processEvents();
    s.tick();
    EXPECT_TRUE(holdsColor(shown(*s.patternWindow()), qRgb(255, 0, 255)));
    EXPECT_TRUE(allBlack(shown(*second)));

    const QPoint inside = second->geometry().center();
    moveTo(*second, inside);
    // One pixel away from the point before, so at least this event is a real change of position,
    // whether or not the first one counted.
    moveTo(*second, inside + QPoint(1, 1));
    EXPECT_GE(module.mouseMoveCount, 1);
    QTest::keyClick(second, Qt::Key_A);
    EXPECT_TRUE(s.quitRequested());
}

TEST_F(QtSaverOnTwoScreens, TheActivationMovingBetweenItsWindowsIsNoLoss) {
    if (QGuiApplication::screens().size() < 2) {
        GTEST_SKIP() << "needs the two-screen offscreen configuration";
    }
    QtSaver& s = openWith("");
    QApplication::processEvents();
    // The second round also takes the activation from the last window back to the first.
    for (int round = 0; round < 2; ++round) {
        for (const auto& window : s.windows()) {
            window->requestActivate();
            QApplication::processEvents();
            ASSERT_EQ(QGuiApplication::focusWindow(), window.get());
        }
    }
    EXPECT_FALSE(s.quitRequested());
    // The contrast to the loop above: the activation now goes to a window outside the saver's own,
    // and that does count as a loss.
    OtherWindow other;
    EXPECT_TRUE(s.quitRequested());
}

} // namespace
} // namespace gyrelle
