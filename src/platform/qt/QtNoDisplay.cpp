// The one line said when there is no display, or none that shows colour.
#include "platform/qt/QtNoDisplay.h"

#include "startup/Module11.h"

#include <QBackingStore>
#include <QByteArray>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QRegularExpression>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWindow>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace gyrelle {
namespace {

QStringList triedPlatforms;

QString variable(const char* name) {
    const QByteArray value = qgetenv(name);
    return QString::fromLatin1(name) +
           (value.isEmpty() ? QStringLiteral(" unset") : QStringLiteral("=") + value);
}

[[noreturn]] void sayNoDisplay() {
    QStringList platforms = triedPlatforms;
    platforms.removeDuplicates();
    const QString tried =
        platforms.isEmpty() ? QStringLiteral("the default") : platforms.join(QStringLiteral(", "));
    const QString line =
        QStringLiteral("gyrelle: no display could be opened (tried Qt platform %1; %2, %3, %4)\n")
            .arg(tried, variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
                 variable("QT_QPA_PLATFORM"));
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::_Exit(1); // nothing of a half-made application may run on
}

void holdBack(QtMsgType type, const QMessageLogContext&, const QString& message) {
    static const QRegularExpression plugin(QStringLiteral("platform plugin \"([^\"]+)\""));
    const QRegularExpressionMatch match = plugin.match(message);
    if (match.hasMatch()) {
        triedPlatforms << match.captured(1);
    }
    if (type == QtFatalMsg) {
        sayNoDisplay();
    }
}

// A backing store for a window that is never shown: its image is made for the visual every
// window of ours would get, and one Qt cannot paint has no paint engine.
bool windowsCanBePainted() {
    QWindow probe;
    QBackingStore store(&probe);
    store.resize(QSize(1, 1));
    QPaintDevice* device = store.paintDevice();
    return device != nullptr && device->paintEngine() != nullptr;
}

} // namespace

bool displayShowsColour(StartMode mode) {
    // Only X offers visuals Qt cannot paint; other platforms paint what they are given.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || windowsCanBePainted()) {
        return true;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QString notStarted = mode == StartMode::Dialog
                                   ? QStringLiteral("the settings dialog is not opened")
                                   : QStringLiteral("no saver is started");
    const QString line = QStringLiteral("gyrelle: the display has no visual Qt can draw in (its "
                                        "screen's depth is %1 bits, and colour of 15 bits or "
                                        "more is needed; %2), so %3\n")
                             .arg(screen == nullptr ? 0 : screen->depth())
                             .arg(variable("DISPLAY"), notStarted);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    return false;
}

NoDisplayGuard::NoDisplayGuard() {
    qInstallMessageHandler(&holdBack);
}

NoDisplayGuard::~NoDisplayGuard() {
    qInstallMessageHandler(nullptr);
}

} // namespace gyrelle
