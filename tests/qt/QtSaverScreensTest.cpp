// What the saver does when its screens change, on the offscreen platform's real screens.
#include "platform/qt/QtSaver.h"

#include "support/FakePlatform.h"
#include "support/SaverPictures.h"
#include "support/ScriptedRandom.h"
#include "support/TemporaryFolder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace gyrelle {
namespace {

using namespace gyrelle::testing;

using QtSaverScreens = TemporaryFolderTest;

TEST_F(QtSaverScreens, AChangeCoversEveryScreenAgainWithAFreshImageAndCountsAsNoInput) {
    Module11 module;
    FakeProcess process;
    ScriptedRandom random{magentaPattern};
    QtSaver saver(module, process, random, folder / "gyrelle.ini");
    saver.open();
    saver.tick();
    // Without something drawn first, the black image expected after the change would prove
    // nothing.
    ASSERT_FALSE(allBlack(saver.image()));

    saver.screensChanged();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Screen geometry is in device-independent pixels and the image in real ones: a screen 800
    // wide at ratio 2 needs 1600 columns.
    EXPECT_EQ(saver.image().size(), primary->geometry().size() * primary->devicePixelRatio());
    EXPECT_TRUE(allBlack(saver.image()));
    ASSERT_EQ(saver.windows().size(), QGuiApplication::screens().size());
    for (const auto& window : saver.windows()) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->geometry(), window->screen()->geometry());
    }
    // qWait() runs the event loop, so focus or mouse events caused by replacing the windows arrive
    // before the checks that none counted as input.
    QTest::qWait(50); // whatever the new windows raise on appearing
    EXPECT_FALSE(saver.quitRequested());
    EXPECT_EQ(module.mouseMoveCount, 0);

    saver.tick();
    EXPECT_FALSE(allBlack(saver.image())) << "the next pattern draws on the new image";
    // Just the primary screen's window is looked at, since that is the one whose size the image
    // was checked against above.
    for (const auto& window : saver.windows()) {
        if (window->screen() == QGuiApplication::primaryScreen()) {
            EXPECT_FALSE(allBlack(window->grab().toImage())) << "and shows on its window";
        }
    }
}

} // namespace
} // namespace gyrelle
