#include "platform/qt/QtSessionEnd.h"

#include "platform/posix/PosixProcess.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

namespace gyrelle {

void closeWindowsOnEndingSignals() {
    const int fd = PosixProcess::signalsToDescriptor();
    if (fd < 0) {
        return; // the signals keep ending the program quietly
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
        PosixProcess::takeSignals(fd);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            window->close();
        }
    });
}

} // namespace gyrelle
