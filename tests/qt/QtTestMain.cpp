#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// One QApplication for every Qt test, on the offscreen platform unless told otherwise, so
// the tests (and listing them) need no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
