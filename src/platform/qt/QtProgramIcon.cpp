#include "platform/qt/QtProgramIcon.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

// The icons are in this static library; naming them keeps the linker from dropping them.
static void initialiseIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace gyrelle {
namespace {

// The largest size a window's icon property gets from Qt; larger ones would only be decoded
// and held (the desktop entry's themed icon has them all).
constexpr int largestWindowIcon = 128;

} // namespace

// Each size is read as the PNG it is: a name filter would compile a regular expression, and a
// reader left to guess the format loads every image plugin, a megabyte more of the running
// saver's memory together.
void useProgramIcon() {
    initialiseIcons();
    QIcon icon;
    QDirIterator files(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QImageReader reader(files.next(), "png");
        reader.setAutoDetectImageFormat(false);
        if (reader.size().width() <= largestWindowIcon) {
            icon.addPixmap(QPixmap::fromImage(reader.read()));
        }
    }
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("gyrelle"));
}

} // namespace gyrelle
