// The Qt tests' main: one application on the offscreen platform and its screens.
#include <QApplication>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// The offscreen platform's screens from the JSON file GYRELLE_QT_SCREENS names. The platform
// argument ends a path at its first comma or colon, and the tree may live under a path with
// either: the file is read from a copy under a plain name.
std::string screensFromCopy() {
    const QString source = qEnvironmentVariable("GYRELLE_QT_SCREENS");
    const std::string copy = "/tmp/gyrelle-qt-screens-" + std::to_string(getpid()) + ".json";
    QFile::remove(QString::fromStdString(copy));
    if (source.isEmpty() || !QFile::copy(source, QString::fromStdString(copy))) {
        return {};
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + copy.c_str());
    return copy;
}

} // namespace

// One QApplication for every Qt test, on the offscreen platform unless told otherwise, so
// the tests (and listing them) need no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::string screens = screensFromCopy();
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    if (!screens.empty()) {
        std::remove(screens.c_str());
    }
    return status;
}
