// The program's icon on every window, and its desktop entry's name.
#include "platform/qt/QtProgramIcon.h"

#include "platform/qt/QtIconPixels.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace gyrelle {

// The sizes are pixels built into the program: decoding them as PNGs cost the running saver
// a third of a megabyte of libpng's and zlib's pages and a few milliseconds at every start.
void useProgramIcon() {
    QIcon icon;
    for (const IconPixels& pixels : programIconPixels()) {
        const QImage image(reinterpret_cast<const uchar*>(pixels.argb), pixels.size, pixels.size,
                           QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("gyrelle"));
}

} // namespace gyrelle
