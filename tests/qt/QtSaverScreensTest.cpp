// What the saver does when its screens change, on the offscreen platform's real screens.
#include "platform/qt/QtSaver.h"

#include "support/FakePlatform.h"
#include "support/SaverPictures.h"
#include "support/ScriptedRandom.h"
#include "support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace gyrelle {
namespace {

using namespace gyrelle::testing;

// A saver opened on the offscreen screens, its first events handled.
class QtSaverScreens : public TemporaryFolderTest {
protected:
    QtSaverScreens() {
        saver.open();
        QCoreApplication::processEvents();
    }

    Module11 module;
    FakeProcess process;
    ScriptedRandom random{magentaPattern};
    QtSaver saver{module, process, random, folder / "gyrelle.ini"};
};

QImage shown(QWindow& window) {
    return window.screen()->grabWindow(window.winId()).toImage();
}

TEST_F(QtSaverScreens, AChangeCoversEveryScreenAgainWithAFreshPictureAndCountsAsNoInput) {
    saver.tick();
    ASSERT_FALSE(allBlack(shown(*saver.patternWindow())));

    saver.screensChanged();
    ASSERT_EQ(saver.windows().size(), QGuiApplication::screens().size());
    EXPECT_EQ(saver.patternWindow()->screen(), QGuiApplication::primaryScreen());
    for (const auto& window : saver.windows()) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->geometry(), window->screen()->geometry());
    }
    QTest::qWait(50); // whatever the windows raise on appearing or moving
    EXPECT_TRUE(allBlack(shown(*saver.patternWindow()))) << "a fresh picture";
    EXPECT_FALSE(saver.quitRequested());
    EXPECT_EQ(module.mouseMoveCount, 0);

    saver.tick();
    EXPECT_FALSE(allBlack(shown(*saver.patternWindow()))) << "the next pattern shows on it";
}

// The pattern window kept through a change may keep the activation with nothing said: another
// program taking it afterwards still ends the saver.
TEST_F(QtSaverScreens, AfterAChangeAnotherWindowTakingTheActivationEndsIt) {
    ASSERT_EQ(QGuiApplication::focusWindow(), saver.patternWindow());
    saver.screensChanged();
    QTest::qWait(50);
    ASSERT_FALSE(saver.quitRequested());
    QWidget other;
    other.setGeometry(10, 10, 50, 50);
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(saver.quitRequested());
}

} // namespace
} // namespace gyrelle
