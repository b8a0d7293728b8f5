// The ending signals on Qt: each window gets the session's end or is closed.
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
            QEvent ending(sessionEndEvent());
            if (!QApplication::sendEvent(window, &ending)) {
                window->close();
            }
        }
    });
}

QEvent::Type sessionEndEvent() {
    // Registered once, on the first call, so every later call gives the same number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace gyrelle
