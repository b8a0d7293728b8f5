#include "platform/qt/QtProgramIcon.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

// The icons are in this static library; naming them keeps the linker from dropping them.
static void initialiseIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace gyrelle {

void useProgramIcon() {
    initialiseIcons();
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("gyrelle.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext()) {
        icon.addFile(sizes.next());
    }
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("gyrelle"));
}

} // namespace gyrelle
