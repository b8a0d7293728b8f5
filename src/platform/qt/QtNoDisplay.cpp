#include "platform/qt/QtNoDisplay.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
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

} // namespace

NoDisplayGuard::NoDisplayGuard() {
    qInstallMessageHandler(&holdBack);
}

NoDisplayGuard::~NoDisplayGuard() {
    qInstallMessageHandler(nullptr);
}

} // namespace gyrelle
